#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <exception>
#include <optional>
#include <ostream>

#include "panel/models/plan.h"
#include "panel/models/subscribe_info.h"
#include "panel/models/user_info.h"
#include "providers/app_enums.h"

namespace veyra {

// The profile's traffic text: "0 B", "512 B", "1.5 KB", "20.0 MB", "1.25 GB".
QString fmtBytes(qint64 bytes);
// The number of the used-traffic statistic: KB without decimals, MB with one, GB and TB with two.
QString fmtBytesValue(qint64 bytes);

// A statistic's large value and its small unit (empty for none).
struct StatText {
    QString value;
    QString unit;
    bool operator==(const StatText&) const = default;
};
// For test failures.
inline void PrintTo(const StatText& text, std::ostream* out) {
    *out << '"' << text.value.toStdString() << "\" \"" << text.unit.toStdString() << '"';
}
// "剩余天数": "∞" without an expiry, "0 天" once expired, else the days left.
StatText daysStat(const std::optional<qint64>& daysLeft, bool expired);
// "已用流量" with the unit that fmtBytesValue used.
StatText usedStat(qint64 bytes);
// "账户余额": yuan with two decimals, or ten-thousands of yuan ("万") from 10000 yuan on.
StatText balanceStat(qint64 fen);

// "#" + id, else the uuid (its first 8 characters without "-" when long), upper-cased.
QString uidText(const UserInfo& user);
// The plan's name (the user's own first, then the shop's), else "无套餐" or "套餐 #<id>".
QString profilePlanName(const std::optional<UserInfo>& user, const QList<Plan>& plans);
QString localeLabel(AppLocale locale);
QString themeModeLabel(ThemeMode mode);
// A failure as the profile's notices show it: the panel's "message" from a refused answer,
// "网络错误：" + the transport's text (or its kind) for other transport trouble, else the
// failure's own text.
QString errMsg(const std::exception_ptr& failure);
// The panel's quick-login link when it is an http or https address with a host; else none.
std::optional<QUrl> webAddress(const QString& text);

// What the user card and the statistics show, worked out from the account at a moment.
struct ProfileFigures {
    qint64 used = 0;
    qint64 total = 0;
    double ratio = 0.0;
    std::optional<qint64> expiredAt;
    // Whole days to the expiry, truncated toward zero.
    std::optional<qint64> daysLeft;
    // The expiry lies before now (even by less than a day).
    bool expired = false;
};
ProfileFigures profileFigures(const std::optional<UserInfo>& user,
                              const std::optional<SubscribeInfo>& subscribe, const QDateTime& now);

enum class ProfileTone { normal, primary, error };
// The user card's expiry row: the date at the left, what is left at the right.
struct ExpiryRow {
    QString left;
    ProfileTone leftTone = ProfileTone::normal;
    QString right;
    ProfileTone rightTone = ProfileTone::normal;
};
ExpiryRow expiryRow(const ProfileFigures& figures);

}  // namespace veyra
