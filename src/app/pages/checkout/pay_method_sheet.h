#pragma once

#include <QList>
#include <QString>

#include <functional>

#include <qcorotask.h>

#include "components/bottom_sheet.h"
#include "panel/models/payment.h"

class QAbstractButton;
class QStackedWidget;

namespace veyra {

class AppContainer;

// The payment methods for an order that exists, with the amount due; tapping one pays with it.
// onPaid runs once the payment is known to be made; the opener closes the sheet and refreshes.
class PayMethodSheet : public BottomSheet {
    Q_OBJECT
public:
    PayMethodSheet(QWidget* anchor, AppContainer& container, QString orderId,
                   QList<PaymentMethod> methods, QString amountText, std::function<void()> onPaid);

    QList<QAbstractButton*> methodButtons() const { return m_buttons; }
    bool isPaying() const { return m_paying; }
    QString amountText() const { return m_amountText; }
    QString emptyText() const;

    // Pays the order with the method (the tap on its row).
    QCoro::Task<> pay(PaymentMethod method);

private:
    void setPaying(bool paying);

    AppContainer& m_container;
    QString m_orderId;
    QString m_amountText;
    std::function<void()> m_onPaid;
    QStackedWidget* m_pages;
    QList<QAbstractButton*> m_buttons;
    bool m_paying = false;
};

}  // namespace veyra
