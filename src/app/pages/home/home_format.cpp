/*
 * Turns home-screen values into display text and choices: transfer rates and byte counts in binary
 * units, elapsed time, local dates, expiry and traffic lines, the plan name, the renewal offer and
 * the status text for each tunnel status. The functions keep no state and use only their arguments
 * and each other, so the same input always gives the same result.
 */
#include "pages/home/home_format.h"

#include <algorithm>

namespace veyra {

namespace {
constexpr qint64 kKiB = 1024;
constexpr qint64 kMiB = 1024 * 1024;
constexpr qint64 kGiB = 1024 * 1024 * 1024;

QString twoDigits(qint64 value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}
}  // namespace

// The units are binary, with one decimal place for KB/s and two for MB/s. For example, 1536 gives
// "1.5 KB/s" and 3145728 gives "3.00 MB/s".
QString formatRate(qint64 bytesPerSecond) {
    if (bytesPerSecond < kKiB) {
        return QString::number(bytesPerSecond) + QStringLiteral(" B/s");
    }
    if (bytesPerSecond < kMiB) {
        return QString::number(static_cast<double>(bytesPerSecond) / kKiB, 'f', 1) +
               QStringLiteral(" KB/s");
    }
    return QString::number(static_cast<double>(bytesPerSecond) / kMiB, 'f', 2) +
           QStringLiteral(" MB/s");
}

QString formatBytes(qint64 bytes) {
    // Zero and negative counts show "0B". This is also what trafficFooter shows as remaining once
    // usage exceeds the quota.
    if (bytes <= 0) {
        return QStringLiteral("0B");
    }
    if (bytes < kKiB) {
        return QString::number(bytes) + QStringLiteral("B");
    }
    if (bytes < kMiB) {
        return QString::number(static_cast<double>(bytes) / kKiB, 'f', 1) + QStringLiteral("KB");
    }
    if (bytes < kGiB) {
        return QString::number(static_cast<double>(bytes) / kMiB, 'f', 1) + QStringLiteral("MB");
    }
    return QString::number(static_cast<double>(bytes) / kGiB, 'f', 2) + QStringLiteral("GB");
}

QString formatElapsed(qint64 seconds) {
    // For example, 3725 seconds gives "01:02:05". Hours do not wrap, because the width of 2 is
    // only a minimum, so 100 hours shows as "100:00:00".
    const qint64 total = std::max<qint64>(0, seconds);
    return twoDigits(total / 3600) + QLatin1Char(':') + twoDigits(total / 60 % 60) +
           QLatin1Char(':') + twoDigits(total % 60);
}

QString formatDate(const QDateTime& moment) {
    // The date is converted to local time first, so the day shown is the user's local day.
    const QDate date = moment.toLocalTime().date();
    return QString::number(date.year()) + QLatin1Char('-') + twoDigits(date.month()) +
           QLatin1Char('-') + twoDigits(date.day());
}

ExpiryText expiryText(const std::optional<qint64>& expiredAt, const QDateTime& now) {
    if (!expiredAt) {
        return {QStringLiteral("永久有效"), false};
    }
    const QDateTime moment = QDateTime::fromSecsSinceEpoch(*expiredAt).toLocalTime();
    // QDateTime compares instants regardless of time zone, so the converted moment can be compared
    // with now. The second field in the result is true only for an expiry that has already passed.
    if (moment < now) {
        return {QStringLiteral("已于 ") + formatDate(moment) + QStringLiteral(" 到期"), true};
    }
    return {QStringLiteral("到期：") + formatDate(moment), false};
}

double trafficFraction(qint64 used, qint64 quota) {
    // A quota below 1 gives 0, which avoids a division by zero. Otherwise the share is clamped to
    // the range 0 to 1.
    if (quota < 1) {
        return 0.0;
    }
    return std::clamp(static_cast<double>(used) / static_cast<double>(quota), 0.0, 1.0);
}

QString trafficFooter(qint64 used, qint64 quota) {
    // For example, 3 GiB used of 10 GiB gives "剩余 7.00GB  ·  已用 30.0%".
    return QStringLiteral("剩余 ") + formatBytes(quota - used) + QStringLiteral("  ·  已用 ") +
           QString::number(trafficFraction(used, quota) * 100.0, 'f', 1) + QLatin1Char('%');
}

QString trafficHeader(qint64 used, qint64 quota) {
    return formatBytes(used) + QStringLiteral(" / ") + formatBytes(quota);
}

std::optional<QString> planNameFor(const std::optional<UserInfo>& user, const QList<Plan>& plans) {
    if (!user) {
        return std::nullopt;
    }
    // The user's own className wins. Only without it is the name looked up in plans by planId, and
    // no match gives nullopt.
    if (user->className()) {
        return user->className();
    }
    if (!user->planId()) {
        return std::nullopt;
    }
    for (const Plan& plan : plans) {
        if (plan.id() == *user->planId()) {
            return plan.name();
        }
    }
    return std::nullopt;
}

std::optional<SubscriptionPeriod> renewPeriod(const Plan& plan) {
    // Returns the first period, in the order SubscriptionPeriod::all() gives, that the plan has a
    // price for. The reset period is skipped.
    for (const SubscriptionPeriod& period : SubscriptionPeriod::all()) {
        if (period == SubscriptionPeriod::reset) {
            continue;
        }
        if (plan.priceFor(period)) {
            return period;
        }
    }
    return std::nullopt;
}

RenewChoice chooseRenewal(const std::optional<qint64>& planId, const QList<Plan>& plans) {
    if (!planId) {
        return {};
    }
    const auto found = std::find_if(plans.begin(), plans.end(),
                                    [&](const Plan& plan) { return plan.id() == *planId; });
    // A plan id that is not in the shop list gives notInShop with no plan. A plan with no priced
    // period gives noPeriod and carries the plan.
    if (found == plans.end()) {
        return {RenewChoice::Kind::notInShop, std::nullopt, std::nullopt};
    }
    const std::optional<SubscriptionPeriod> period = renewPeriod(*found);
    if (!period) {
        return {RenewChoice::Kind::noPeriod, *found, std::nullopt};
    }
    return {RenewChoice::Kind::checkout, *found, period};
}

StatusText statusText(TunnelStatus status, const std::optional<QString>& progressMessage,
                      qint64 elapsedSeconds) {
    switch (status) {
        case TunnelStatus::disconnected:
            return {QStringLiteral("未连接"), StatusTone::muted,
                    QStringLiteral("等待连接到安全网络")};
        case TunnelStatus::connecting:
            return {QStringLiteral("连接中…"), StatusTone::orange,
                    progressMessage.value_or(QStringLiteral("正在建立安全连接"))};
        case TunnelStatus::connected:
            return {QStringLiteral("已连接"), StatusTone::green,
                    QStringLiteral("已连接 ") + formatElapsed(elapsedSeconds)};
        case TunnelStatus::switching:
            return {QStringLiteral("切换中…"), StatusTone::green,
                    progressMessage.value_or(QStringLiteral("正在切换节点"))};
        case TunnelStatus::disconnecting:
            // Disconnecting has no detail line.
            return {QStringLiteral("断开中…"), StatusTone::muted, {}};
        case TunnelStatus::error:
            return {QStringLiteral("连接失败"), StatusTone::error,
                    QStringLiteral("请检查节点配置或网络")};
    }
    return {};
}

}  // namespace veyra
