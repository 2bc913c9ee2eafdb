#pragma once

#include <QList>
#include <QString>

namespace veyra {

// One message of a support ticket.
class TicketMessage {
public:
    TicketMessage(bool isAdmin, QString content, qint64 createdAt);

    bool isAdmin() const { return m_isAdmin; }  // written by someone other than the owner
    const QString& content() const { return m_content; }
    qint64 createdAt() const { return m_createdAt; }

    bool operator==(const TicketMessage&) const = default;

private:
    bool m_isAdmin;
    QString m_content;
    qint64 m_createdAt;
};

// A support ticket; messages are empty in ticket lists and filled by the detail call.
class Ticket {
public:
    static constexpr qint64 statusOpen = 1;
    static constexpr qint64 statusClosed = 0;

    struct Fields {
        qint64 id = 0;
        QString title{};
        qint64 status = statusClosed;
        qint64 createdAt = 0;  // 0 when unknown
        QList<TicketMessage> messages{};

        bool operator==(const Fields&) const = default;
    };

    explicit Ticket(Fields fields);

    qint64 id() const { return m_fields.id; }
    const QString& title() const { return m_fields.title; }
    qint64 status() const { return m_fields.status; }
    qint64 createdAt() const { return m_fields.createdAt; }
    const QList<TicketMessage>& messages() const { return m_fields.messages; }

    bool isOpen() const { return m_fields.status == statusOpen; }

    bool operator==(const Ticket&) const = default;

private:
    Fields m_fields;
};

}  // namespace veyra
