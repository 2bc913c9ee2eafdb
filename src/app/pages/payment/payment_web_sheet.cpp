#include "pages/payment/payment_web_sheet.h"

namespace veyra {

// Placeholder until the sheet is built: no payment page can be completed yet.
QCoro::Task<bool> PaymentWebSheet::open(QWidget*, WebViewFactory&, QUrl) {
    co_return false;
}

}  // namespace veyra
