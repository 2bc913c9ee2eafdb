/*
 * Stores the open ticket count given at construction.
 */
#include "panel/models/user_stat.h"

namespace veyra {

UserStat::UserStat(qint64 openTickets) : m_openTickets(openTickets) {}

}  // namespace veyra
