#include "pages/shell/checkout_placeholder_page.h"

#include <QEvent>
#include <QVBoxLayout>

#include "components/button.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"

namespace veyra {

CheckoutPlaceholderPage::CheckoutPlaceholderPage(const Plan& plan, SubscriptionPeriod period,
                                                 QWidget* parent)
    : QWidget(parent)
    , m_planId(plan.id())
    , m_period(period)
    , m_back(new Button(QStringLiteral("返回"), ButtonVariant::text, this))
    , m_title(new TextLabel(QStringLiteral("续费"), this))
    , m_plan(new TextLabel(plan.name() + QStringLiteral(" · ") + period.label(), this))
    , m_note(new TextLabel(QStringLiteral("结算页面尚未开放，请稍后再试"), this)) {
    setObjectName(QStringLiteral("checkoutPlaceholder"));
    // The page paints its own background, so it covers whatever lies beneath it.
    setAutoFillBackground(true);
    m_back->setIconName(QStringLiteral("arrow_back"));
    m_back->setAccessibleName(QStringLiteral("返回"));
    m_title->setFont(Theme::font(24, QFont::DemiBold));
    m_plan->setFont(Theme::font(16));
    // The accessible name is set once from the text built above; it does not follow later text
    // changes.
    m_plan->setAccessibleName(m_plan->text());
    m_note->setFont(Theme::font(13));
    m_note->setWordWrap(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 24);
    column->setSpacing(10);
    // Left alignment keeps the back button at its natural width instead of stretching it.
    column->addWidget(m_back, 0, Qt::AlignLeft);
    column->addSpacing(8);
    column->addWidget(m_title);
    column->addWidget(m_plan);
    column->addWidget(m_note);
    column->addStretch(1);
    // Connected signal to signal: a click on back becomes closeRequested with no handler in
    // between.
    connect(m_back, &QPushButton::clicked, this, &CheckoutPlaceholderPage::closeRequested);
    refreshColors();
}

QString CheckoutPlaceholderPage::planText() const {
    return m_plan->text();
}

void CheckoutPlaceholderPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The base handler runs first; a palette change then re-reads the theme colours into the style
    // sheets.
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

void CheckoutPlaceholderPage::refreshColors() {
    const ColorScheme& s = Theme::colors();
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
    m_plan->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.primary)));
    m_note->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant)));
}

}  // namespace veyra
