/*
 * Runs the panel's coupon check as a coroutine and reports the outcome as a toast on the host
 * widget, guarding each notice with a QPointer because the host can be destroyed while the request
 * is awaited.
 */
#include "pages/shop/coupon_check.h"

#include <QPointer>
#include <QWidget>

#include "components/toast.h"
#include "pages/shop/commerce_format.h"
#include "panel/adapters/panel_adapter.h"

namespace veyra {

QCoro::Task<std::optional<Coupon>> checkCouponWithNotice(QWidget* host,
                                                         std::shared_ptr<PanelAdapter> adapter,
                                                         QString code, qint64 planId) {
    const QPointer<QWidget> self(host);
    try {
        Coupon coupon = co_await adapter->checkCoupon(code, planId);
        // A valid coupon that arrives after the host is gone is discarded as well.
        if (!self) {
            co_return std::nullopt;
        }
        Toast::show(host, QStringLiteral("优惠码有效"));
        co_return coupon;
    } catch (...) {
        if (self) {
            Toast::showError(host, extractError(std::current_exception()));
        }
    }
    co_return std::nullopt;
}

}  // namespace veyra
