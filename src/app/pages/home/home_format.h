#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

#include "panel/models/plan.h"
#include "panel/models/subscription_period.h"
#include "panel/models/user_info.h"
#include "services/tunnel/tunnel_types.h"

namespace veyra {

// A transfer rate: "1023 B/s", "1.0 KB/s", "1.00 MB/s".
QString formatRate(qint64 bytesPerSecond);
// Traffic for the home screen's cards: "0B", "512B", "1.5KB", "20.0MB", "1.25GB".
QString formatBytes(qint64 bytes);
// A connection's length as HH:MM:SS; hours are not capped, negative counts as zero.
QString formatElapsed(qint64 seconds);
// A local date as yyyy-MM-dd.
QString formatDate(const QDateTime& moment);

// The expiry line of the plan card and whether it is shown as expired.
struct ExpiryText {
    QString text;
    bool expired = false;
};
ExpiryText expiryText(const std::optional<qint64>& expiredAt, const QDateTime& now);

// Used share of the quota, in [0, 1]; 0 without a quota.
double trafficFraction(qint64 used, qint64 quota);
// "剩余 …  ·  已用 …%".
QString trafficFooter(qint64 used, qint64 quota);
// "used / quota".
QString trafficHeader(qint64 used, qint64 quota);

// The user's plan name, else the name of the shop plan with the user's plan id.
std::optional<QString> planNameFor(const std::optional<UserInfo>& user, const QList<Plan>& plans);

// What "续费" does for a plan id.
struct RenewChoice {
    enum class Kind { nothing, notInShop, noPeriod, checkout };
    Kind kind = Kind::nothing;
    std::optional<Plan> plan;
    std::optional<SubscriptionPeriod> period;
};
// The first period with a price, monthly to one-time; the reset period never counts.
std::optional<SubscriptionPeriod> renewPeriod(const Plan& plan);
RenewChoice chooseRenewal(const std::optional<qint64>& planId, const QList<Plan>& plans);

// The connection's status line.
enum class StatusTone { muted, orange, green, error };
struct StatusText {
    QString word;
    StatusTone tone = StatusTone::muted;
    // Empty when there is no second line.
    QString detail;
};
StatusText statusText(TunnelStatus status, const std::optional<QString>& progressMessage,
                      qint64 elapsedSeconds);

}  // namespace veyra
