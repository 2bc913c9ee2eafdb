/*
 * Assembles the receipt page: a header whose back action becomes closeRequested, above a scroll
 * area holding one InvoiceCard centred between fixed minimum and maximum widths. The card receives
 * the signed-in user when a session with a value exists, and the platform clipboard for its copy
 * button.
 */
#include "pages/account/order_detail_page.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "pages/account/invoice_card.h"
#include "pages/account/page_header.h"
#include "providers/app_container.h"
#include "providers/auth_notifier.h"

namespace veyra {

namespace {

constexpr int kMinCardWidth = 440;
constexpr int kMaxCardWidth = 520;

std::optional<UserInfo> signedInUser(AppContainer& container) {
    AuthNotifier& session = container.authNotifierProvider();
    // Either a signed-out session or one with no value gives nullopt, which makes the card leave
    // out its account row.
    if (!session.isSignedIn() || !session.value()) {
        return std::nullopt;
    }
    return session.value()->user;
}

}  // namespace

OrderDetailPage::OrderDetailPage(AppContainer& container, Order order, QWidget* parent)
    : QWidget(parent), m_header(new PageHeader(QStringLiteral("交易凭证"), this)) {
    setObjectName(QStringLiteral("orderDetailPage"));
    setAutoFillBackground(true);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setAccessibleName(QStringLiteral("交易凭证"));
    // body has no parent until scroll->setWidget takes ownership of it below.
    auto* body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(16, 8, 16, 24);
    m_invoice = new InvoiceCard(std::move(order), signedInUser(container),
                                container.platform().clipboard, body);
    m_invoice->setMinimumWidth(kMinCardWidth);
    m_invoice->setMaximumWidth(kMaxCardWidth);
    bodyColumn->addWidget(m_invoice, 0, Qt::AlignHCenter);
    bodyColumn->addStretch(1);
    scroll->setWidget(body);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(scroll, 1);
    connect(m_header, &PageHeader::backRequested, this, &OrderDetailPage::closeRequested);
}

}  // namespace veyra
