#include "pages/home/mode_selector.h"

#include <QHBoxLayout>
#include <QPainter>

#include "components/icons.h"
#include "components/theme.h"

namespace veyra {

namespace {
constexpr int kTabHeight = 40;
constexpr int kIconSize = 18;
}  // namespace

ModeTab::ModeTab(const QString& label, const QString& iconName, QWidget* parent)
    : QAbstractButton(parent), m_iconName(iconName) {
    setText(label);
    setAccessibleName(label);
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
    update();
}

QSize ModeTab::sizeHint() const {
    return {120, kTabHeight};
}

void ModeTab::paintEvent(QPaintEvent*) {
    const ColorScheme& s = Theme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (m_selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, s.dark ? 60 : 18));
        painter.drawRoundedRect(area.translated(0, 1), 12, 12);
        painter.setBrush(s.surfaceContainerLowest);
        painter.drawRoundedRect(area, 12, 12);
    }
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(s.primary, 1.5, Qt::DotLine));
        painter.drawRoundedRect(area, 12, 12);
    }
    const QColor color = m_selected ? s.primary : s.onSurfaceVariant;
    const QFont font = Theme::font(14, m_selected ? QFont::DemiBold : QFont::Normal);
    const int textWidth = QFontMetrics(font).horizontalAdvance(text());
    const int total = kIconSize + 6 + textWidth;
    const qreal left = (width() - total) / 2.0;
    painter.drawPixmap(QPointF(left, (height() - kIconSize) / 2.0),
                       Icons::pixmap(m_iconName, color, kIconSize, devicePixelRatioF()));
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(left + kIconSize + 6, 0, textWidth + 2, height()),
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

void ModeSelector::setMode(ProxyMode mode) {
    m_rules->setSelected(mode == ProxyMode::rules);
    m_global->setSelected(mode == ProxyMode::global);
}

void ModeSelector::paintEvent(QPaintEvent*) {
    const ColorScheme& s = Theme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(s.surfaceContainerHighest);
    painter.drawRoundedRect(QRectF(rect()), 16, 16);
}

}  // namespace veyra
