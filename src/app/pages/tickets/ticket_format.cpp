/*
 * Formats ticket data for the ticket screens: local dates and message times, the status word, and
 * failure text with its first "Exception: " marker taken out. It also counts and cuts text so that
 * a surrogate pair is one character and is never split. limitedEdit builds on characterCount and
 * firstCharacters to decide what a length-limited field keeps after an edit.
 */
#include "pages/tickets/ticket_format.h"

#include <QDateTime>

#include "core/error.h"

namespace veyra {

namespace {

QString localTimeText(qint64 seconds, const QString& format) {
    // Zero or a negative time means the panel gave none, and it yields an empty string rather than
    // a date near the epoch.
    if (seconds <= 0) {
        return {};
    }
    return QDateTime::fromSecsSinceEpoch(seconds).toLocalTime().toString(format);
}

}  // namespace

QString ticketDateText(qint64 seconds) {
    return localTimeText(seconds, QStringLiteral("yyyy-MM-dd"));
}

QString messageTimeText(qint64 seconds) {
    return localTimeText(seconds, QStringLiteral("MM-dd HH:mm"));
}

QString ticketStatusText(const Ticket& ticket) {
    return ticket.isOpen() ? QStringLiteral("进行中") : QStringLiteral("已关闭");
}

QString ticketErrorText(const QString& failureText) {
    static const QString prefix = QStringLiteral("Exception: ");
    QString text = failureText;
    // Example: "Error: Exception: timeout" finds the prefix at 7, and removing its 11 units leaves
    // "Error: timeout".
    const qsizetype at = text.indexOf(prefix);
    if (at >= 0) {
        text.remove(at, prefix.size());
    }
    return text;
}

QString ticketErrorText(const std::exception_ptr& failure) {
    return ticketErrorText(failureMessage(failure));
}

QList<TicketMessage> conversationOrder(const Ticket& ticket) {
    return ticket.messages();
}

qsizetype characterCount(const QString& text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The second half of a surrogate pair belongs to the character before it.
        if (!(text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate())) {
            ++count;
        }
    }
    return count;
}

QString firstCharacters(const QString& text, qsizetype limit) {
    qsizetype end = 0;
    // Each step takes one character: two units for a well-formed pair, one for anything else, so a
    // lone surrogate counts as one. Example: "a😀b" with limit 2 stops at end 3 and keeps "a😀".
    for (qsizetype taken = 0; end < text.size() && taken < limit; ++taken) {
        const bool pair =
            text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

QString limitedEdit(const QString& previous, const QString& proposed, qsizetype limit) {
    if (characterCount(proposed) <= limit) {
        return proposed;
    }
    // Example with limit 5: a full "abcde" followed by a longer paste keeps "abcde", while "abc"
    // edited to "abcdefg" becomes "abcde".
    if (characterCount(previous) >= limit) {
        return previous;
    }
    return firstCharacters(proposed, limit);
}

}  // namespace veyra
