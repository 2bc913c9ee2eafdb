/*
 * Draws the mode switch: ModeSelector paints a rounded track and holds one ModeTab for rules and
 * one for global proxy. Each tab animates a lift value between 0 and 1, and paint uses it to fade
 * in a raised card, its shadow and the primary colour. A click only emits modeRequested; the
 * highlight moves only when setMode is called back, so a mode that is neither rules nor global
 * leaves both tabs unselected.
 */
#include "pages/home/mode_selector.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVariantAnimation>

#include "components/icons.h"
#include "components/paint_helpers.h"
#include "components/theme.h"

namespace veyra {

namespace {
constexpr int kTabHeight = 40;
constexpr int kModeSelectorIconSize = 18;
constexpr int kLiftMs = 200;

// Scales the colour's existing alpha instead of replacing it, so a translucent shadow stays
// translucent. Example: an alpha of 18/255 at lift 0.5 becomes about 9/255.
QColor fadedBy(QColor color, qreal alpha) {
    color.setAlphaF(color.alphaF() * alpha);
    return color;
}
}  // namespace

ModeTab::ModeTab(const QString& label, const QString& iconName, QWidget* parent)
    : QAbstractButton(parent), m_iconName(iconName), m_lift(new QVariantAnimation(this)) {
    m_lift->setDuration(kLiftMs);
    m_lift->setEasingCurve(QEasingCurve::InOutCubic);
    m_lift->setStartValue(0.0);
    m_lift->setEndValue(0.0);
    connect(m_lift, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    setText(label);
    setAccessibleName(label);
    // Not checkable: the selected look comes from setSelected, not from the button's checked
    // state.
    setCheckable(false);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ModeTab::setSelected(bool selected) {
    if (selected == m_selected) {
        return;
    }
    m_selected = selected;
    setAccessibleDescription(selected ? QStringLiteral("已选中") : QString());
    // The animation restarts from its current value, so a quick change of selection reverses
    // smoothly instead of jumping.
    const qreal from = m_lift->currentValue().toReal();
    m_lift->stop();
    m_lift->setStartValue(from);
    m_lift->setEndValue(selected ? 1.0 : 0.0);
    // Before the first show there is nothing to animate.
    m_lift->setDuration(isVisible() ? kLiftMs : 0);
    m_lift->start();
    update();
}

QSize ModeTab::sizeHint() const {
    return {120, kTabHeight};
}

void ModeTab::paintEvent(QPaintEvent*) {
    const ColorScheme& s = Theme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The one-pixel inset keeps the rounded card and the dotted focus outline inside the widget's
    // edges.
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal lift = m_lift->currentValue().toReal();
    if (lift > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fadedBy(QColor(0, 0, 0, s.dark ? 60 : 18), lift));
        painter.drawRoundedRect(area.translated(0, 1), 12, 12);
        painter.setBrush(fadedBy(s.surfaceContainerLowest, lift));
        painter.drawRoundedRect(area, 12, 12);
    }
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(s.primary, 1.5, Qt::DotLine));
        painter.drawRoundedRect(area, 12, 12);
    }
    // The colour moves from the muted variant to primary with the lift, so the icon and label
    // follow the animation.
    const QColor color = blend(s.onSurfaceVariant, s.primary, lift);
    const QFont font = Theme::font(14, m_selected ? QFont::DemiBold : QFont::Normal);
    const int textWidth = QFontMetrics(font).horizontalAdvance(text());
    // The icon, a 6-pixel gap and the text are centred together as one group across the tab's
    // width.
    const int total = kModeSelectorIconSize + 6 + textWidth;
    const qreal left = (width() - total) / 2.0;
    painter.drawPixmap(
        QPointF(left, (height() - kModeSelectorIconSize) / 2.0),
        Icons::pixmap(m_iconName, color, kModeSelectorIconSize, devicePixelRatioF()));
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(left + kModeSelectorIconSize + 6, 0, textWidth + 2, height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text());
}

ModeSelector::ModeSelector(QWidget* parent)
    : QWidget(parent)
    , m_rules(new ModeTab(QStringLiteral("智能分流"), QStringLiteral("alt_route"), this))
    , m_global(new ModeTab(QStringLiteral("全局代理"), QStringLiteral("globe"), this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(4);
    row->addWidget(m_rules, 1);
    row->addWidget(m_global, 1);
    connect(m_rules, &QAbstractButton::clicked, this,
            [this] { Q_EMIT modeRequested(ProxyMode::rules); });
    connect(m_global, &QAbstractButton::clicked, this,
            [this] { Q_EMIT modeRequested(ProxyMode::global); });
}

// Each tab ignores a repeat of its own state, so calling setMode with the current mode starts no
// animation.
void ModeSelector::setMode(ProxyMode mode) {
    m_rules->setSelected(mode == ProxyMode::rules);
    m_global->setSelected(mode == ProxyMode::global);
}

// The track behind both tabs; the selected tab paints its raised card over it.
void ModeSelector::paintEvent(QPaintEvent*) {
    const ColorScheme& s = Theme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(s.surfaceContainerHighest);
    painter.drawRoundedRect(QRectF(rect()), 16, 16);
}

}  // namespace veyra
