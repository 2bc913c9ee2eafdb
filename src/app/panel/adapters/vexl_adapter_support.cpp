/*
 * Reads and writes support tickets, counts open tickets, and reads the announcement and channel
 * notices. ticketFields fills the fields common to the ticket list and the detail. getTicketDetail
 * adds the messages, marking each one by whether its sender is someone other than the ticket
 * owner. getUserStat and getTgNotices swallow std::exception failures into a zero count or an
 * empty list. The ann endpoint yields at most one notice.
 */
#include "panel/adapters/vexl_adapter.h"
#include "panel/models/json_read.h"

namespace veyra {

namespace {

// The fields a ticket has in the list and in its detail; messages are added by the caller.
Ticket::Fields ticketFields(const JsonRead& read, qint64 fallbackId) {
    Ticket::Fields ticket;
    // The list passes 0 as fallback, and the detail passes the requested id.
    ticket.id = read.readInt("id", fallbackId);
    ticket.title = read.readString("title", {});
    const Json* status = read.find("status");
    // Only that exact status text counts as open. Any other text, a non-string value or no status
    // is closed.
    ticket.status = status != nullptr && status->is_string() && status->get<std::string>() == "开启"
                        ? Ticket::statusOpen
                        : Ticket::statusClosed;
    ticket.createdAt = VexlAdapter::parseDatetime(read.readString("created_at", {}));
    return ticket;
}

}  // namespace

QCoro::Task<QList<Ticket>> VexlAdapter::getTickets() {
    const Json body = co_await getJson(QStringLiteral("/api/v1/tickets"), true);
    assertRet(body);
    const JsonRead envelope(body, QStringLiteral("tickets"));
    QList<Ticket> tickets;
    if (const Json* data = envelope.readOptionalArray("data")) {
        for (const Json& element : *data) {
            tickets.append(Ticket(ticketFields(JsonRead(element, QStringLiteral("Ticket")), 0)));
        }
    }
    co_return tickets;
}

QCoro::Task<Ticket> VexlAdapter::getTicketDetail(qint64 ticketId) {
    Json requestBody = Json{{"id", ticketId}};
    const Json body =
        co_await postJson(QStringLiteral("/api/v1/ticket/detail"), std::move(requestBody), true);
    assertRet(body);
    const JsonRead envelope(body, QStringLiteral("ticket.detail"));
    const Json* data = envelope.readOptionalObject("data");
    if (data == nullptr) {
        throw envelope.error("data", JsonRead::expectedObject());
    }
    const JsonRead read(*data, QStringLiteral("Ticket"));
    // Both user_id reads default to 0, so a message and an owner that both lack user_id compare
    // equal and give false.
    const qint64 owner = read.readInt("user_id", 0);
    Ticket::Fields ticket = ticketFields(read, ticketId);
    if (const Json* messages = read.readOptionalArray("message")) {
        for (const Json& element : *messages) {
            const JsonRead message(element, QStringLiteral("Ticket.message"));
            // The message id is only type-checked, not kept.
            message.checkInt("id");
            ticket.messages.append(TicketMessage(
                message.readInt("user_id", 0) != owner, message.readString("content", {}),
                parseDatetime(message.readString("created_at", {}))));
        }
    }
    co_return Ticket(std::move(ticket));
}

QCoro::Task<> VexlAdapter::replyTicket(qint64 ticketId, QString content) {
    Json requestBody = Json{{"id", ticketId}, {"content", toStdString(content)}};
    const Json body =
        co_await postJson(QStringLiteral("/api/v1/ticket/update"), std::move(requestBody), true);
    assertRet(body);
}

QCoro::Task<> VexlAdapter::createTicket(QString title, QString content) {
    Json requestBody = Json{{"title", toStdString(title)}, {"content", toStdString(content)}};
    const Json body =
        co_await postJson(QStringLiteral("/api/v1/ticket/add"), std::move(requestBody), true);
    assertRet(body);
}

QCoro::Task<UserStat> VexlAdapter::getUserStat() {
    // Counts only tickets for which isOpen is true, using the same list call as getTickets.
    qint64 open = 0;
    try {
        const QList<Ticket> tickets = co_await getTickets();
        for (const Ticket& ticket : tickets) {
            open += ticket.isOpen() ? 1 : 0;
        }
    } catch (const std::exception&) {
        // The profile shows a count; an unknown count is shown as none open.
        open = 0;
    }
    co_return UserStat(open);
}

QCoro::Task<QList<Notice>> VexlAdapter::getNotices() {
    const Json body = co_await getJson(QStringLiteral("/api/v1/ann"), true);
    const JsonRead envelope(body, QStringLiteral("ann"));
    const Json* data = envelope.find("data");
    // Data must be an object; absent, null or any other type gives an empty list.
    if (data == nullptr || !data->is_object()) {
        co_return QList<Notice>();
    }
    const JsonRead read(*data, QStringLiteral("Notice"));
    // "date" is checked for type but not kept. The notice id defaults to 1.
    read.checkString("date");
    co_return QList<Notice>{Notice(read.readInt("id", 1), read.readString("title", {}),
                                   read.readString("content", {}))};
}

QCoro::Task<QList<TgNotice>> VexlAdapter::getTgNotices() {
    QList<TgNotice> notices;
    try {
        const Json body = co_await getJson(QStringLiteral("/api/v1/tgnotices"), true);
        const JsonRead envelope(body, QStringLiteral("tgnotices"));
        // Any "ret" other than 1, or none, yields no channel posts.
        if (envelope.readInt("ret", 0) != 1) {
            co_return notices;
        }
        if (const Json* data = envelope.readOptionalArray("data")) {
            for (const Json& element : *data) {
                // A throwing element lands in the catch below. The clear there drops any posts
                // appended before it.
                notices.append(TgNotice::fromJson(element));
            }
        }
    } catch (const std::exception&) {
        // Channel posts are extra; without them the notices screen shows the announcement only.
        notices.clear();
    }
    co_return notices;
}

}  // namespace veyra
