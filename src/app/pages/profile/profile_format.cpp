/*
 * Turns raw account numbers into the strings and tones the profile shows. It covers byte sizes,
 * statistic values with their units, yuan amounts from fen, the UID and plan name, and error
 * texts. profileFigures derives usage and expiry facts from the user and subscription records at a
 * given moment. expiryRow and the stat helpers then turn those figures into display text, so
 * profileFigures has to run before them.
 */
#include "pages/profile/profile_format.h"

#include <QtGlobal>

#include "core/error.h"
#include "net/http_types.h"
#include "pages/home/home_format.h"

namespace veyra {

namespace {
// Binary units: every "KB", "MB", "GB" and "TB" here means a power of 1024.
constexpr qint64 kKib = 1024;
constexpr qint64 kMib = kKib * 1024;
constexpr qint64 kGib = kMib * 1024;
constexpr qint64 kTib = kGib * 1024;
constexpr qint64 kSecondsPerDay = 86400;
// 10000 yuan in fen.
constexpr qint64 kTenThousandYuan = 1000000;

// Divides in floating point and prints a fixed number of decimals; for example, (1536, kKib, 1)
// gives "1.5".
QString scaled(qint64 bytes, qint64 unit, int decimals) {
    return QString::number(double(bytes) / double(unit), 'f', decimals);
}

// Two decimals of yuan from whole fen, exact for any amount.
QString yuanText(qint64 fen) {
    const bool negative = fen < 0;
    // The magnitude is taken in unsigned arithmetic, so even the most negative qint64 negates
    // without overflow.
    const quint64 magnitude = negative ? quint64(0) - quint64(fen) : quint64(fen);
    // Integer division and remainder give exact digits; for example, -1505 fen gives "-15.05", and
    // 7 fen gives "0.07" because the remainder is padded to two digits.
    return QStringLiteral("%1%2.%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}
}  // namespace

// Zero and negative counts both print "0 B". There is no TB step here: anything from one GiB up is
// shown in GB, such as 1610612736 giving "1.50 GB".
QString fmtBytes(qint64 bytes) {
    if (bytes < 1) {
        return QStringLiteral("0 B");
    }
    if (bytes < kKib) {
        return QString::number(bytes) + QStringLiteral(" B");
    }
    if (bytes < kMib) {
        return scaled(bytes, kKib, 1) + QStringLiteral(" KB");
    }
    if (bytes >= kGib) {
        return scaled(bytes, kGib, 2) + QStringLiteral(" GB");
    }
    return scaled(bytes, kMib, 1) + QStringLiteral(" MB");
}

// Negative input is clamped to 0 first. Below a MiB the value is KB with no decimals, such as 2048
// giving "2". The thresholds must stay in step with usedStat, which picks the matching unit.
QString fmtBytesValue(qint64 bytes) {
    bytes = qMax<qint64>(bytes, 0);
    if (bytes < kMib) {
        return scaled(bytes, kKib, 0);
    }
    if (bytes >= kTib) {
        return scaled(bytes, kTib, 2);
    }
    if (bytes >= kGib) {
        return scaled(bytes, kGib, 2);
    }
    return scaled(bytes, kMib, 1);
}

// No expiry means the account never expires, so the stat shows "∞" with no unit. The expired flag
// is checked as well as the sign because an expiry less than a day ago truncates to 0 days while
// still being past.
StatText daysStat(const std::optional<qint64>& daysLeft, bool expired) {
    if (!daysLeft) {
        return {QStringLiteral("∞"), QString()};
    }
    if (expired || *daysLeft < 0) {
        return {QStringLiteral("0"), QStringLiteral("天")};
    }
    return {QString::number(*daysLeft), QStringLiteral("天")};
}

// Uses the same thresholds as fmtBytesValue. A negative count lands on KB, and fmtBytesValue
// clamps its value to "0", which gives "0" "KB".
StatText usedStat(qint64 bytes) {
    QString unit = QStringLiteral("TB");
    if (bytes < kMib) {
        unit = QStringLiteral("KB");
    } else if (bytes < kGib) {
        unit = QStringLiteral("MB");
    } else if (bytes < kTib) {
        unit = QStringLiteral("GB");
    }
    return {fmtBytesValue(bytes), unit};
}

// From 1000000 fen (10000 yuan) up, the amount is shown in units of 10000 yuan; for example,
// 1234567 fen gives "1.23" with "万". Below that, the exact yuan text is used.
StatText balanceStat(qint64 fen) {
    if (fen >= kTenThousandYuan) {
        return {QString::number(double(fen) / double(kTenThousandYuan), 'f', 2),
                QStringLiteral("万")};
    }
    return {yuanText(fen), QStringLiteral("元")};
}

// A numeric id wins, so 42 gives "#42". Otherwise, when the uuid has at least 16 characters once
// dashes are removed, the result is its first 8 of them upper-cased. A shorter uuid is returned
// whole, dashes included, upper-cased.
QString uidText(const UserInfo& user) {
    if (user.id()) {
        return QStringLiteral("#") + QString::number(*user.id());
    }
    QString compact = user.uuid();
    compact.remove(QLatin1Char('-'));
    if (compact.size() < 16) {
        return user.uuid().toUpper();
    }
    return compact.left(8).toUpper();
}

// A name found by planNameFor is returned as is. Otherwise the text says either that there is no
// plan, when there is no user or no plan id, or shows the plan id itself.
QString profilePlanName(const std::optional<UserInfo>& user, const QList<Plan>& plans) {
    if (std::optional<QString> name = planNameFor(user, plans)) {
        return *name;
    }
    if (!user || !user->planId()) {
        return QStringLiteral("无套餐");
    }
    return QStringLiteral("套餐 #") + QString::number(*user->planId());
}

QString localeLabel(AppLocale locale) {
    return locale == AppLocale::en ? QStringLiteral("English") : QStringLiteral("简体中文");
}

QString themeModeLabel(ThemeMode mode) {
    switch (mode) {
        case ThemeMode::light:
            return QStringLiteral("浅色");
        case ThemeMode::dark:
            return QStringLiteral("深色");
        case ThemeMode::system:
            break;
    }
    return QStringLiteral("跟随系统");
}

// Only HttpError gets special handling, all other failures go through failureMessage, and a null
// pointer gives a fixed unknown-error text.
QString errMsg(const std::exception_ptr& failure) {
    if (!failure) {
        return QStringLiteral("未知错误");
    }
    try {
        std::rethrow_exception(failure);
    } catch (const HttpError& error) {
        // A JSON object body with a non-null "message" field wins. A string message is used as is,
        // and any other JSON value is dumped, so 5 becomes "5".
        if (error.response() && error.response()->json.is_object()) {
            const Json& body = error.response()->json;
            const auto message = body.find("message");
            if (message != body.end() && !message->is_null()) {
                return message->is_string() ? QString::fromStdString(message->get<std::string>())
                                            : QString::fromStdString(message->dump());
            }
        }
        return QStringLiteral("网络错误：") +
               (error.message().isEmpty() ? toString(error.kind()) : error.message());
    } catch (...) {
        return failureMessage(failure);
    }
}

std::optional<QUrl> webAddress(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QStringLiteral("https") && scheme != QStringLiteral("http"))) {
        return std::nullopt;
    }
    return url;
}

// Subscription data takes precedence over the user record field by field, and the user record is
// only the fallback. The same now is used for every derived value.
ProfileFigures profileFigures(const std::optional<UserInfo>& user,
                              const std::optional<SubscribeInfo>& subscribe, const QDateTime& now) {
    ProfileFigures figures;
    figures.used = subscribe ? subscribe->u() + subscribe->d() : 0;
    // A subscription transfer limit of 0 or less counts as absent, so the user's limit (or 0) is
    // used instead.
    figures.total = subscribe && subscribe->transferEnable() > 0 ? subscribe->transferEnable()
                    : user                                       ? user->transferEnable()
                                                                 : 0;
    // With no positive limit the ratio stays 0; otherwise it is clamped to 0..1, so 15 GiB used of
    // 10 GiB gives 1.0.
    if (figures.total >= 1) {
        figures.ratio = qBound(0.0, double(figures.used) / double(figures.total), 1.0);
    }
    figures.expiredAt = subscribe && subscribe->expiredAt() ? subscribe->expiredAt()
                        : user                              ? user->expiredAt()
                                                            : std::nullopt;
    if (figures.expiredAt) {
        const qint64 remaining = *figures.expiredAt - now.toSecsSinceEpoch();
        // Integer division truncates toward zero. For example, 2 days and 1 hour ahead gives 2,
        // and one hour past gives 0 with expired set.
        figures.daysLeft = remaining / kSecondsPerDay;
        figures.expired = remaining < 0;
    }
    return figures;
}

// The tones returned here are mapped to colours by UserCard::refreshColors.
ExpiryRow expiryRow(const ProfileFigures& figures) {
    ExpiryRow row;
    if (!figures.expiredAt) {
        row.left = QStringLiteral("永久有效");
        // Remaining traffic is total minus used; when usage exceeds the limit the difference is
        // negative and fmtBytes prints "0 B".
        row.right = QStringLiteral("剩余 ") + fmtBytes(figures.total - figures.used);
        row.rightTone = ProfileTone::primary;
        return row;
    }
    const QString date = formatDate(QDateTime::fromSecsSinceEpoch(*figures.expiredAt));
    if (figures.expired) {
        row.left = QStringLiteral("已于 ") + date + QStringLiteral(" 到期");
        row.leftTone = ProfileTone::error;
        row.right = QStringLiteral("已过期");
        row.rightTone = ProfileTone::error;
        return row;
    }
    row.left = QStringLiteral("到期：") + date;
    row.right =
        QStringLiteral("剩余 ") + QString::number(*figures.daysLeft) + QStringLiteral(" 天");
    // Fewer than 7 whole days left turns the right side to the error tone; for example, 6 days is
    // error and 7 is normal.
    row.rightTone = *figures.daysLeft < 7 ? ProfileTone::error : ProfileTone::normal;
    return row;
}

}  // namespace veyra
