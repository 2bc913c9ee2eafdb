#pragma once

#include <QtGlobal>

namespace veyra {

// Counts for the profile screen.
class UserStat {
public:
    explicit UserStat(qint64 openTickets);

    qint64 openTickets() const { return m_openTickets; }

    bool operator==(const UserStat&) const = default;

private:
    qint64 m_openTickets;
};

}  // namespace veyra
