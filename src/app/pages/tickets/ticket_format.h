#pragma once

#include <QList>
#include <QString>

#include <exception>

#include "panel/models/ticket.h"

namespace veyra {

// The ticket card's date: the local yyyy-MM-dd, or empty when the panel gave no time (0).
QString ticketDateText(qint64 seconds);
// The time under a message bubble: the local "MM-dd HH:mm", or empty without a time (0).
QString messageTimeText(qint64 seconds);
// "进行中" for an open ticket, "已关闭" for any other.
QString ticketStatusText(const Ticket& ticket);

// The text of a failure as these screens show it: only its first "Exception: " goes, wherever
// it stands; a later one is part of the message.
QString ticketErrorText(const QString& failureText);
QString ticketErrorText(const std::exception_ptr& failure);

// The conversation from top to bottom. The panel delivers a ticket's messages oldest first,
// which is already the reading order: the newest ends up at the bottom, next to the reply bar.
QList<TicketMessage> conversationOrder(const Ticket& ticket);

// Characters as a person counts them: an emoji or any other character outside the basic plane
// is one, not the two UTF-16 units it takes.
qsizetype characterCount(const QString& text);
// The first `limit` characters of text, never splitting a surrogate pair.
QString firstCharacters(const QString& text, qsizetype limit);
// What a field that holds at most `limit` characters keeps after an edit from previous to
// proposed: the edit when it fits; nothing new when the field was already full; else the edit
// cut to the limit.
QString limitedEdit(const QString& previous, const QString& proposed, qsizetype limit);

}  // namespace veyra
