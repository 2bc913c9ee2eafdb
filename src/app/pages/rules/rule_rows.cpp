/*
 * Builds the widgets for the custom rules lists and their tabs. makeRuleRow and makeRouteRow each
 * return one row whose accessible name carries its visible text. makeRuleRow also hands back its
 * remove control through the out pointer, so the caller can connect removal. RulesTab is a
 * checkable, auto-exclusive button that paints its own icon, name, count pill and underline;
 * setCount updates the text that both sizeHint and the accessible name use.
 */
#include "pages/rules/rule_rows.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "components/icons.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "pages/rules/rules_widgets.h"

namespace veyra {

namespace {
constexpr qreal kDisabledOpacity = 0.45;
}

QString routeSubtitle(const AppRoute& route) {
    // A chosen node takes precedence over the action. Any action other than actionProxy, not only
    // direct, reads 直连.
    if (route.serverName) {
        return *route.serverName;
    }
    return route.action == AppRoute::actionProxy() ? QStringLiteral("代理")
                                                   : QStringLiteral("直连");
}

QString rulesTabTitle(const QString& name, int count) {
    // Zero and negative counts show only the name: ("代理", 0) gives "代理", while ("代理", 3) gives "代理
    // 3".
    return count > 0 ? name + QStringLiteral(" ") + QString::number(count) : name;
}

QWidget* makeRuleRow(const QString& rule, QWidget* parent, QToolButton** removeButton) {
    auto* row = new QWidget(parent);
    row->setAccessibleName(rule);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(18, 2, 10, 2);
    auto* text = new TextLabel(rule, row);
    text->setFont(monospaceFont(13));
    text->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(Theme::colors().onSurface)));
    line->addWidget(text, 1);
    auto* remove = makeIconButton(QStringLiteral("close"), QStringLiteral("删除 ") + rule, 30, row);
    line->addWidget(remove);
    *removeButton = remove;
    return row;
}

TapArea* makeRouteRow(const AppRoute& route, QWidget* parent) {
    const ColorScheme& s = Theme::colors();
    auto* row = new TapArea(parent);
    row->setCornerRadius(0);
    row->setAccessibleName(route.name + QStringLiteral(" ") + routeSubtitle(route));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(18, 8, 14, 8);
    line->setSpacing(12);
    line->addWidget(new AppIconBadge(route.iconLetter, QColor::fromRgba(route.iconColor), 36,
                                     AppIconBadge::Shape::circle, row));
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* name = new TextLabel(route.name, row);
    name->setFont(Theme::font(15, QFont::DemiBold));
    name->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
    auto* subtitle = new TextLabel(routeSubtitle(route), row);
    subtitle->setFont(Theme::font(12));
    subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant)));
    texts->addWidget(name);
    texts->addWidget(subtitle);
    line->addLayout(texts, 1);
    auto* chevron = new QLabel(row);
    chevron->setPixmap(Icons::pixmap(QStringLiteral("chevron_right"), s.onSurfaceVariant, 20,
                                     row->devicePixelRatioF()));
    line->addWidget(chevron);
    // The effect is parented to the row and dims the whole row, icon and text alike.
    if (!route.enabled) {
        auto* faint = new QGraphicsOpacityEffect(row);
        faint->setOpacity(kDisabledOpacity);
        row->setGraphicsEffect(faint);
    }
    return row;
}

RulesTab::RulesTab(const QString& iconName, const QString& name, QWidget* parent)
    : QAbstractButton(parent), m_iconName(iconName), m_name(name) {
    setCheckable(true);
    // Auto-exclusion applies among siblings with the same parent. Since every tab sits on one bar,
    // checking one unchecks the rest.
    setAutoExclusive(true);
    setCursor(Qt::PointingHandCursor);
    setFont(Theme::font(14, QFont::DemiBold));
    setText(name);
    setAccessibleName(name);
}

void RulesTab::setCount(int count) {
    m_count = count;
    setText(rulesTabTitle(m_name, count));
    setAccessibleName(text());
    update();
}

QSize RulesTab::sizeHint() const {
    // The width is the full text, for example "代理 3", plus 48 px for the icon, gaps and pill
    // padding. The height is fixed at 46.
    return {QFontMetrics(font()).horizontalAdvance(text()) + 48, 46};
}

void RulesTab::paintEvent(QPaintEvent*) {
    const ColorScheme& s = Theme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tone = isChecked() ? s.primary : s.onSurfaceVariant;
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(m_name);
    const QString count = m_count > 0 ? QString::number(m_count) : QString();
    const int countWidth = count.isEmpty() ? 0 : metrics.horizontalAdvance(count) + 14;
    // The content is an 18 px icon, a 6 px gap, the name, and then a 6 px gap and the pill. For a
    // 28 px name and a count "3" that is 8 px wide, countWidth is 22 and total is 18+6+28+6+22 =
    // 80, so drawing starts at (width-80)/2.
    const int total = 18 + 6 + textWidth + (countWidth ? 6 + countWidth : 0);
    int x = (width() - total) / 2;
    // The bottom 3 px are kept for the underline, so content centres within height-3. At a height
    // of 46, midY is 21 and the icon's top is at 12.
    const int midY = (height() - 3) / 2;
    painter.drawPixmap(x, midY - 9, Icons::pixmap(m_iconName, tone, 18, devicePixelRatioF()));
    // Steps past the 18 px icon and its 6 px gap.
    x += 24;
    painter.setPen(tone);
    painter.setFont(font());
    painter.drawText(QRect(x, 0, textWidth, height() - 3), Qt::AlignVCenter, m_name);
    x += textWidth + 6;
    if (!count.isEmpty()) {
        const QRectF pill(x, midY - 10, countWidth, 20);
        QColor fill = tone;
        // The pill is the tone at 14% alpha, so it follows the checked or unchecked colour.
        fill.setAlphaF(0.14f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(pill, 10, 10);
        painter.setPen(tone);
        painter.setFont(Theme::font(12, QFont::DemiBold));
        painter.drawText(pill, Qt::AlignCenter, count);
    }
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(s.primary);
        // The underline spans the middle 70% of the width, starting at 15%, inside the 3 px strip
        // kept at the bottom.
        painter.drawRoundedRect(QRectF(width() * 0.15, height() - 3, width() * 0.7, 3), 1.5, 1.5);
    }
}

}  // namespace veyra
