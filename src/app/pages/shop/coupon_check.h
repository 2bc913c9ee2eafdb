#pragma once

#include <QString>

#include <memory>
#include <optional>

#include <qcorotask.h>

#include "panel/models/coupon.h"

class QWidget;

namespace veyra {

class PanelAdapter;

// Asks the panel whether code takes money off the plan, and says how it went in a notice on
// host: "优惠码有效", or the panel's reason. Empty when the code was refused or host went away.
QCoro::Task<std::optional<Coupon>> checkCouponWithNotice(QWidget* host,
                                                         std::shared_ptr<PanelAdapter> adapter,
                                                         QString code, qint64 planId);

}  // namespace veyra
