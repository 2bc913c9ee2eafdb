/*
 * Shows the urgent notice provider's current notice as a clickable rounded box, and hides itself
 * while the provider has none. The constructor builds one row (icon, two-line text, a "查看" label,
 * a close button) and subscribes to the provider, so `refresh` reruns on every change. Clicking
 * the box marks the notice read and opens its detail. The close button only marks it read, and the
 * banner hides only when a later `refresh` finds no notice. Colours come from `amberColors` for
 * the theme's dark flag: `refreshColors` reapplies them to the children on palette or style
 * changes, and `paintEvent` reads them on each paint.
 */
#include "pages/notices/urgent_notice_banner.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include "components/icons.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "pages/notices/notice_detail_dialog.h"
#include "pages/notices/notice_presentation.h"
#include "pages/shell/clamped_label.h"
#include "providers/app_container.h"

namespace veyra {

namespace {

// Space kept under the box, so it does not touch what follows on the home screen.
constexpr int kGapBelow = 12;

// Only background and foreground depend on the theme mode; the border is the same in both.
struct AmberColors {
    QColor background;
    QColor foreground;
    QColor border;
};

// The border is built once at half alpha and shared by both branches.
AmberColors amberColors(bool dark) {
    QColor border(0xFFFFB300);
    border.setAlphaF(0.5f);
    if (dark) {
        return {QColor(0xFF3E3000), QColor(0xFFFFD54F), border};
    }
    return {QColor(0xFFFFF8E1), QColor(0xFF6D4C00), border};
}

}  // namespace

UrgentNoticeBanner::UrgentNoticeBanner(AppContainer& container, QWidget* parent)
    : QAbstractButton(parent)
    , m_container(container)
    , m_icon(new QLabel(this))
    , m_text(new ClampedLabel(2, this))
    , m_view(new TextLabel(QStringLiteral("查看"), this))
    , m_dismiss(new QToolButton(this)) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    // The bottom margin includes `kGapBelow`, and `paintEvent` trims the same amount off the
    // painted box, so the content stays inside the box and the gap stays empty.
    row->setContentsMargins(14, 10, 8, 10 + kGapBelow);
    row->setSpacing(10);
    m_icon->setFixedSize(20, 20);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    m_text->setFont(Theme::font(13, QFont::Medium));
    row->addWidget(m_text, 1, Qt::AlignVCenter);
    m_view->setFont(Theme::font(13, QFont::DemiBold));
    row->addWidget(m_view, 0, Qt::AlignVCenter);
    m_dismiss->setAutoRaise(true);
    m_dismiss->setFixedSize(28, 28);
    m_dismiss->setIconSize(QSize(16, 16));
    m_dismiss->setToolTip(QStringLiteral("关闭"));
    m_dismiss->setAccessibleName(QStringLiteral("关闭"));
    m_dismiss->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_dismiss, 0, Qt::AlignVCenter);

    // A press on the close button is taken by that child button, so it only dismisses and does not
    // also open.
    connect(this, &QAbstractButton::clicked, this, &UrgentNoticeBanner::open);
    connect(m_dismiss, &QToolButton::clicked, this, &UrgentNoticeBanner::dismiss);
    // Colours are set before the first `refresh`, so the banner never shows with unstyled
    // children.
    watchChanges(&m_container.urgentTgNoticeProvider(), this, [this] { refresh(); });
    refreshColors();
    refresh();
}

// Empty whenever there is no notice, even though the hidden label may still hold the previous
// text, since `refresh` does not clear it.
QString UrgentNoticeBanner::shownText() const {
    return m_notice ? m_text->text() : QString();
}

void UrgentNoticeBanner::refresh() {
    m_notice = m_container.urgentTgNoticeProvider().value();
    if (!m_notice) {
        // A hidden widget takes no room in its layout, so the home screen closes up.
        hide();
        return;
    }
    m_text->setText(noticeTileTitle(*m_notice));
    setAccessibleName(m_text->text());
    setAccessibleDescription(QStringLiteral("紧急通知，点击查看"));
    show();
    // The new text may wrap onto a different number of lines, so the layout is asked to size the
    // box again.
    updateGeometry();
}

void UrgentNoticeBanner::open() {
    if (!m_notice) {
        return;
    }
    // Copied first, so the detail dialog still gets this notice if marking it read leads `refresh`
    // to replace `m_notice`.
    const TgNotice notice = *m_notice;
    m_container.tgNoticeReadProvider().markRead(notice.id());
    showNoticeDetail(this, notice);
}

void UrgentNoticeBanner::dismiss() {
    if (m_notice) {
        m_container.tgNoticeReadProvider().markRead(m_notice->id());
    }
}

void UrgentNoticeBanner::paintEvent(QPaintEvent*) {
    const AmberColors colors = amberColors(Theme::colors().dark);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset puts the 1-pixel border on pixel centres. Example: for a widget 64
    // high, the box spans 0.5 to 51.5, leaving the bottom 12 pixels unpainted.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5 - kGapBelow), 14, 14);
    painter.fillPath(shape, colors.background);
    painter.setPen(QPen(colors.border, 1));
    painter.drawPath(shape);
}

void UrgentNoticeBanner::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    // Theme switches reach the widget as palette or style changes, and the amber set depends on
    // the dark flag.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        refreshColors();
    }
}

void UrgentNoticeBanner::refreshColors() {
    const AmberColors colors = amberColors(Theme::colors().dark);
    // The icon pixmap is rendered at the screen's pixel ratio so it stays sharp on high-density
    // displays.
    const qreal ratio = devicePixelRatioF();
    m_icon->setPixmap(Icons::pixmap(QStringLiteral("campaign"), colors.foreground, 20, ratio));
    m_text->setColor(colors.foreground);
    m_view->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(colors.foreground)));
    m_dismiss->setIcon(Icons::icon(QStringLiteral("close"), colors.foreground));
    update();
}

}  // namespace veyra
