/*
 * Paints the node sheet's two custom widgets. One is a pill-shaped header button that swaps its
 * icon for a spinner and its label for a running label while a run lasts. The other is the banner
 * that reports an update's outcome in a success or failure colour set. Both paint themselves with
 * QPainter. The button sizes itself for the wider of its two labels, so its width does not change
 * between states. The banner's whole look comes from setMessage and bannerColors.
 */
#include "pages/nodes/node_sheet_parts.h"

#include "components/icons.h"
#include "components/spinner.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <algorithm>

namespace veyra {

namespace {

// One colour set for a banner: the text and icons, the fill, and the outline.
struct BannerColors {
    QColor foreground;
    QColor background;
    QColor border;
};

// Fixed colours rather than theme colours. setMessage and paintEvent both call this, so the text
// and the fill always come from the same set.
BannerColors bannerColors(bool success) {
    if (success) {
        return {QColor::fromRgba(0xFF22C55E), QColor::fromRgba(0xFFDCFCE7),
                QColor::fromRgba(0xFF86EFAC)};
    }
    return {QColor::fromRgba(0xFFEF4444), QColor::fromRgba(0xFFFEE2E2),
            QColor::fromRgba(0xFFFCA5A5)};
}

// The icon square used both when sizing and when painting the button, with a 6 px gap before the
// label.
constexpr int kNodeSheetPartsIconSize = 16;

}  // namespace

NodeActionButton::NodeActionButton(const QString& iconName, const QString& label,
                                   const QString& runningLabel, QWidget* parent)
    : QAbstractButton(parent)
    , m_iconName(iconName)
    , m_label(label)
    , m_runningLabel(runningLabel)
    , m_spinner(new SpinnerAnimation(this)) {
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

// Returning early on an unchanged value keeps the spinner from being restarted. The accessible
// name follows the shown label, so assistive tools hear the running state.
void NodeActionButton::setRunning(bool running) {
    if (m_running == running) {
        return;
    }
    m_running = running;
    m_spinner->setRunning(running);
    setText(running ? m_runningLabel : m_label);
    setAccessibleName(text());
    updateGeometry();
    update();
}

// Sized for the wider label, plus the icon, the gap and 24 px of side padding. With labels 40 and
// 56 px wide this gives 56 + 16 + 6 + 24 = 102 by 32.
QSize NodeActionButton::sizeHint() const {
    const QFontMetrics metrics(Theme::font(13, QFont::DemiBold));
    const int widest =
        std::max(metrics.horizontalAdvance(m_label), metrics.horizontalAdvance(m_runningLabel));
    return {widest + kNodeSheetPartsIconSize + 6 + 24, 32};
}

void NodeActionButton::paintEvent(QPaintEvent*) {
    const ColorScheme& s = Theme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor background = s.secondaryContainer;
    QColor foreground = s.onSecondaryContainer;
    // The faded look applies only when not running. refreshActions disables a button while its own
    // test runs, and this keeps that button in full colour with its spinner visible.
    if (!isEnabled() && !m_running) {
        background = s.onSurface;
        background.setAlphaF(0.08f);
        foreground = s.onSurface;
        foreground.setAlphaF(0.38f);
    }
    QPainterPath pill;
    // A corner radius of half the height makes both ends fully round.
    pill.addRoundedRect(area, area.height() / 2, area.height() / 2);
    painter.fillPath(pill, background);
    if (hasFocus()) {
        painter.setPen(QPen(s.primary, 1.5));
        painter.drawPath(pill);
    }

    const QFont font = Theme::font(13, QFont::DemiBold);
    const int textWidth = QFontMetrics(font).horizontalAdvance(text());
    // The icon, the gap and the text are centred as one group. At width 102 with text 40 px wide,
    // left = (102 − 62) / 2 = 20.
    const qreal left = (width() - (kNodeSheetPartsIconSize + 6 + textWidth)) / 2.0;
    const QRectF iconRect(left, (height() - kNodeSheetPartsIconSize) / 2.0, kNodeSheetPartsIconSize,
                          kNodeSheetPartsIconSize);
    if (m_running) {
        paintSpinner(painter, iconRect.adjusted(1, 1, -1, -1), foreground, m_spinner->angle(), 2);
    } else {
        painter.drawPixmap(
            iconRect.toRect(),
            Icons::pixmap(m_iconName, foreground, kNodeSheetPartsIconSize, devicePixelRatioF()));
    }
    painter.setFont(font);
    painter.setPen(foreground);
    // The text box is 2 px wider than the measured advance so the last glyph is not clipped.
    painter.drawText(QRectF(iconRect.right() + 6, 0, textWidth + 2, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
}

// The colours for the disabled state are chosen in paintEvent, so an enabled or palette change has
// to trigger a repaint.
void NodeActionButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange) {
        update();
    }
    QAbstractButton::changeEvent(event);
}

// The closing setMessage({}) gives the icon, the text colour and the close icon their first values
// before any real message arrives.
NodeStatusBanner::NodeStatusBanner(QWidget* parent)
    : QWidget(parent), m_icon(new QLabel()), m_text(new TextLabel()), m_close(new QToolButton()) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 6, 8);
    row->setSpacing(8);
    m_icon->setFixedSize(18, 18);
    m_text->setWordWrap(true);
    m_text->setFont(Theme::font(13));
    m_close->setAccessibleName(QStringLiteral("关闭提示"));
    m_close->setToolTip(QStringLiteral("关闭提示"));
    m_close->setFixedSize(26, 26);
    m_close->setIconSize(QSize(16, 16));
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setStyleSheet(
        QStringLiteral("QToolButton { border: none; background: transparent; }"));
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
    row->addWidget(m_close, 0, Qt::AlignTop);
    connect(m_close, &QToolButton::clicked, this, &NodeStatusBanner::closeRequested);
    setMessage({});
}

// m_success is stored for paintEvent, and update() repaints the fill and border in the new colour
// set.
void NodeStatusBanner::setMessage(const BannerMessage& message) {
    m_success = message.success;
    const BannerColors colors = bannerColors(message.success);
    m_text->setText(message.text);
    m_text->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(colors.foreground)));
    m_icon->setPixmap(
        Icons::pixmap(message.success ? QStringLiteral("check") : QStringLiteral("error"),
                      colors.foreground, 18, devicePixelRatioF()));
    m_close->setIcon(Icons::icon(QStringLiteral("close"), colors.foreground));
    setAccessibleName(message.text);
    update();
}

QString NodeStatusBanner::text() const {
    return m_text->text();
}

// A rounded box with a 12 px radius and a 1 px border. The half-pixel inset puts the stroke on
// whole pixels.
void NodeStatusBanner::paintEvent(QPaintEvent*) {
    const BannerColors colors = bannerColors(m_success);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.fillPath(path, colors.background);
    painter.setPen(QPen(colors.border, 1));
    painter.drawPath(path);
}

}  // namespace veyra
