#pragma once

#include <QApplication>
#include <QList>
#include <QTimer>
#include <QToolButton>

#include "pages/payment/payment_sheet.h"

namespace veyra::test {

// Stands in for a user who closes the payment page without paying: while it lives, any payment
// sheet that opens is closed with its close button once it is shown.
class PaymentSheetCloser {
public:
    PaymentSheetCloser() {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            for (QWidget* widget : QApplication::allWidgets()) {
                auto* sheet = qobject_cast<PaymentSheet*>(widget);
                if (sheet && sheet->isVisible() && sheet->closeButton() &&
                    sheet->closeButton()->isVisible() && !m_closedSheets.contains(sheet)) {
                    m_closedSheets.append(sheet);
                    sheet->closeButton()->click();
                }
            }
        });
        m_poll.start(50);
    }
    // How many sheets it closed.
    int closed() const { return int(m_closedSheets.size()); }

private:
    QTimer m_poll;
    // Kept as plain addresses: a closed sheet is only compared, never touched again.
    QList<const void*> m_closedSheets;
};

}  // namespace veyra::test
