#pragma once

#include <QUrl>

#include <qcorotask.h>

class QWidget;

namespace veyra {

class WebViewFactory;

// The embedded page in which every on-line payment (plans, orders, top-up) is completed. It closes
// itself when the payment provider returns to a success address.
class PaymentWebSheet {
public:
    // Shows the payment page at address over context's window. Yields true when a success
    // return was seen, false when the user closed the sheet first, the address cannot be shown
    // or context went away. Throws AppError "无法加载网页组件" when no web view can be made.
    static QCoro::Task<bool> open(QWidget* context, WebViewFactory& webViews, QUrl address);
};

}  // namespace veyra
