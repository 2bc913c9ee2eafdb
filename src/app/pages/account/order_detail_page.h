#pragma once

#include <QWidget>

#include "panel/models/order.h"

namespace veyra {

class AppContainer;
class InvoiceCard;
class PageHeader;

// "交易凭证": the receipt of one order for the signed-in account.
class OrderDetailPage : public QWidget {
    Q_OBJECT
public:
    OrderDetailPage(AppContainer& container, Order order, QWidget* parent = nullptr);

    PageHeader* header() const { return m_header; }
    InvoiceCard* invoice() const { return m_invoice; }

Q_SIGNALS:
    void closeRequested();

private:
    PageHeader* m_header;
    InvoiceCard* m_invoice;
};

}  // namespace veyra
