#pragma once

#include <QList>
#include <QString>

#include <compare>
#include <optional>

namespace veyra {

// A billing period of the shop. Each member has an index (its position), a name (the member's
// own name, used in order references), the panel's price key and a label for the user.
class SubscriptionPeriod {
public:
    enum Member {
        monthly,
        quarterly,
        halfYearly,
        yearly,
        twoYearly,
        threeYearly,
        onetime,
        reset,
    };

    constexpr SubscriptionPeriod(Member member) : m_member(member) {}

    static const QList<SubscriptionPeriod>& all();  // in index order
    static std::optional<SubscriptionPeriod> fromIndex(qint64 index);
    static std::optional<SubscriptionPeriod> fromName(const QString& name);
    static std::optional<SubscriptionPeriod> fromApiKey(const QString& apiKey);

    constexpr Member member() const { return m_member; }
    constexpr int index() const { return static_cast<int>(m_member); }
    QString name() const;    // "monthly"
    QString apiKey() const;  // "month_price"
    QString label() const;   // "月付"

    constexpr auto operator<=>(const SubscriptionPeriod&) const = default;

private:
    Member m_member;
};

inline size_t qHash(SubscriptionPeriod period, size_t seed = 0) noexcept {
    return ::qHash(period.index(), seed);
}

}  // namespace veyra
