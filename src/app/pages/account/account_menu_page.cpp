/*
 * Builds a vertical column of a title and four left-aligned buttons: orders, top-up, backpack and
 * tickets. Each button, when clicked, asks the shell navigator to push the matching page. The
 * container is captured by reference, so it must outlive this page.
 */
#include "pages/account/account_menu_page.h"

#include <QPointer>
#include <QVBoxLayout>

#include "components/button.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "pages/account/account_routes.h"
#include "pages/shell/shell_navigator.h"
#include "pages/tickets/ticket_routes.h"

namespace veyra {

AccountMenuPage::AccountMenuPage(AppContainer& container, ShellNavigator& navigator,
                                 QWidget* parent)
    : QWidget(parent)
    , m_orders(new Button(QStringLiteral("我的订单"), ButtonVariant::tonal, this))
    , m_topup(new Button(QStringLiteral("充值余额"), ButtonVariant::tonal, this))
    , m_backpack(new Button(QStringLiteral("套餐背包"), ButtonVariant::tonal, this))
    , m_tickets(new Button(QStringLiteral("工单支持"), ButtonVariant::tonal, this)) {
    setObjectName(QStringLiteral("accountMenuPage"));
    auto* title = new TextLabel(QStringLiteral("我的"), this);
    title->setFont(Theme::font(22, QFont::Bold));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 96);
    column->setSpacing(12);
    column->addWidget(title);
    column->addSpacing(8);
    // Each button's accessible name is copied from its visible caption. The shared 240 px minimum
    // width gives the four buttons one width even though their labels differ.
    for (Button* button : {m_orders, m_topup, m_backpack, m_tickets}) {
        button->setAccessibleName(button->text());
        button->setMinimumWidth(240);
        column->addWidget(button, 0, Qt::AlignLeft);
    }
    column->addStretch(1);
    // The guarded pointer turns null if the navigator is destroyed first. The click handlers check
    // it, so a click after that point does nothing instead of dereferencing a dead object.
    const QPointer<ShellNavigator> shell(&navigator);
    connect(m_orders, &QPushButton::clicked, this, [shell, &container] {
        if (shell) {
            openOrderPage(*shell, container);
        }
    });
    connect(m_topup, &QPushButton::clicked, this, [shell, &container] {
        if (shell) {
            openTopupPage(*shell, container);
        }
    });
    connect(m_backpack, &QPushButton::clicked, this, [shell, &container] {
        if (shell) {
            openBackpackPage(*shell, container);
        }
    });
    connect(m_tickets, &QPushButton::clicked, this, [shell, &container] {
        if (shell) {
            openTicketListPage(*shell, container);
        }
    });
}

}  // namespace veyra
