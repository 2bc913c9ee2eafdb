/*
 * The TicketMessage and Ticket constructors only store the arguments they are given.
 */
#include "panel/models/ticket.h"

namespace veyra {

TicketMessage::TicketMessage(bool isAdmin, QString content, qint64 createdAt)
    : m_isAdmin(isAdmin), m_content(std::move(content)), m_createdAt(createdAt) {}

Ticket::Ticket(Fields fields) : m_fields(std::move(fields)) {}

}  // namespace veyra
