/*
 * Turns order and backpack data into display text for the account pages. This covers Unix times as
 * local dates, failures as notice text, order fields as labels, and traffic counts as scaled units
 * with a clamped quota. Each function is independent and keeps no state.
 */
#include "pages/account/account_format.h"

#include <QDateTime>

#include <algorithm>

#include "core/error.h"
#include "net/http_types.h"
#include "pages/shop/commerce_format.h"
#include "panel/models/subscription_period.h"

namespace veyra {

namespace {

QDateTime localTime(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds).toLocalTime();
}

}  // namespace

QString fmtDate(qint64 seconds) {
    return localTime(seconds).toString(QStringLiteral("yyyy-MM-dd"));
}

QString fmtDatetime(qint64 seconds) {
    // 0 stands for "no time set" here, whereas fmtDate renders it as the epoch.
    if (seconds == 0) {
        return QStringLiteral("—");
    }
    return localTime(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString ordersErrorText(const std::exception_ptr& failure) {
    if (!failure) {
        return QStringLiteral("未知错误");
    }
    try {
        // Rethrowing is how the stored exception's type is recovered for the catch clauses below.
        std::rethrow_exception(failure);
    } catch (const HttpError& error) {
        const std::optional<HttpResponse>& response = error.response();
        if (response && response->bodyKind == BodyKind::Json && response->json.is_object()) {
            const auto found = response->json.find("message");
            if (found != response->json.end() && !found->is_null()) {
                // A non-string message is shown as its JSON text; for example, 42 becomes "42".
                return found->is_string() ? toQString(found->get<std::string>())
                                          : toQString(found->dump());
            }
        }
        return error.kind() == HttpError::Kind::ConnectionError ? QStringLiteral("无法连接到服务器")
                                                                : QStringLiteral("网络错误");
    } catch (...) {
        QString text = failureMessage(failure);
        const qsizetype at = text.indexOf(QStringLiteral("Exception: "));
        if (at >= 0) {
            // 11 is the length of "Exception: "; only its first occurrence is removed, so
            // "Exception: timeout" becomes "timeout".
            text.remove(at, 11);
        }
        return text;
    }
}

bool isTopupOrder(const Order& order) {
    return order.shop() == QStringLiteral("余额充值");
}

bool isSuccessfulOrder(const Order& order) {
    return order.status() != OrderStatus::pending && order.status() != OrderStatus::cancelled;
}

QString receiptStatusText(qint64 status) {
    // The range check comes before fromValue, so only values from pending to completed reach it.
    if (status < OrderStatus::pending || status > OrderStatus::completed) {
        return QStringLiteral("未知");
    }
    return OrderStatus::fromValue(status).label();
}

QString pendingOrderLine(const Order& order) {
    // Orders carry no plan id, so the plan cannot be named.
    const std::optional<SubscriptionPeriod> period = SubscriptionPeriod::fromApiKey(order.period());
    const QString label = period ? period->label() : QStringLiteral("一次性");
    return QStringLiteral("套餐 · ") + label + QStringLiteral(" · ") + fmtCents(order.total());
}

QString backpackBytes(qint64 bytes) {
    // A double divisor makes the division fractional, so 1536 gives "1.5 KB" and 512 gives "0.5
    // KB" rather than a byte count.
    constexpr double kKb = 1024.0;
    constexpr qint64 kMb = qint64{1} << 20;
    constexpr qint64 kGb = qint64{1} << 30;
    if (bytes < 1) {
        return QStringLiteral("0 B");
    }
    const auto value = static_cast<double>(bytes);
    if (bytes < kMb) {
        return QString::number(value / kKb, 'f', 1) + QStringLiteral(" KB");
    }
    // For example, 3 × 2^30 bytes gives "3.00 GB"; exactly 2^20 bytes gives "1.0 MB".
    if (bytes >= kGb) {
        return QString::number(value / static_cast<double>(kGb), 'f', 2) + QStringLiteral(" GB");
    }
    return QString::number(value / static_cast<double>(kMb), 'f', 1) + QStringLiteral(" MB");
}

ActiveUsage activeUsage(const BackpackItem& item) {
    ActiveUsage usage;
    // transferEnable takes precedence over the plan's nominal traffic when both are present.
    usage.total = item.transferEnable().value_or(item.planTraffic());
    usage.used = item.usedTraffic().value_or(0);
    // Written so that a negative total gives an empty range instead of an inverted clamp.
    const qint64 upper = std::max<qint64>(usage.total, 0);
    // A negative used count leaves the whole quota remaining; for example, total 100 with used -5
    // gives remaining 100 and ratio 0.
    if (usage.used <= 0) {
        usage.remaining = upper;
    } else {
        // An exceeded quota stays within range: total 100 with used 130 gives remaining 0 and
        // ratio 1.0.
        usage.remaining = usage.used >= upper ? 0 : upper - usage.used;
    }
    // A total below 1 leaves ratio at 0, which avoids dividing by zero or by a negative total.
    if (usage.total >= 1) {
        const double ratio = static_cast<double>(usage.used) / static_cast<double>(usage.total);
        usage.ratio = std::clamp(ratio, 0.0, 1.0);
    }
    return usage;
}

}  // namespace veyra
