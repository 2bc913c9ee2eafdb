#pragma once

#include <QString>

#include <exception>
#include <optional>

#include "panel/models/backpack.h"
#include "panel/models/order.h"

namespace veyra {

// Order screens.

// The local date of a Unix time as yyyy-MM-dd (0 is the epoch's local date, not a blank).
QString fmtDate(qint64 seconds);
// "—" for 0, else the local "yyyy-MM-dd HH:mm" (24-hour clock).
QString fmtDatetime(qint64 seconds);
// The order screens' notice text for a failure: the panel's "message" from a refused answer,
// "无法连接到服务器" when no connection was made, "网络错误" for other transport trouble, else the
// failure's own text without "Exception: ".
QString ordersErrorText(const std::exception_ptr& failure);
// A top-up is listed as an order named "余额充值".
bool isTopupOrder(const Order& order);
// Anything neither pending (0) nor cancelled (2), unknown values included, counts as done.
bool isSuccessfulOrder(const Order& order);
// The receipt's status: the four labels, "未知" for any other value.
QString receiptStatusText(qint64 status);
// The pending-order reminder's line: "套餐 · <period label> · ¥x.xx".
QString pendingOrderLine(const Order& order);

// Backpack.

// The backpack's traffic text: "0 B" below 1; KB (one decimal) below 1 MB, with no byte unit;
// MB (one decimal) below 1 GB; GB (two decimals) from there.
QString backpackBytes(qint64 bytes);

// The active plan's traffic, limited so that a negative or exceeded quota stays sensible.
struct ActiveUsage {
    qint64 total = 0;
    qint64 used = 0;
    qint64 remaining = 0;  // total - used within 0…total (0 when total is negative)
    double ratio = 0.0;    // used / total within 0…1; 0 when total < 1
};
ActiveUsage activeUsage(const BackpackItem& item);

}  // namespace veyra
