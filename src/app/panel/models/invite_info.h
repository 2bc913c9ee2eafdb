#pragma once

#include <QList>
#include <QString>

namespace veyra {

class InviteCode {
public:
    explicit InviteCode(QString code);

    const QString& code() const { return m_code; }

    bool operator==(const InviteCode&) const = default;

private:
    QString m_code;
};

// Commission from one invited user.
class InvitePayback {
public:
    InvitePayback(QString userName, double amount);

    const QString& userName() const { return m_userName; }  // "用户" when the panel gives none
    double amount() const { return m_amount; }              // yuan

    bool operator==(const InvitePayback&) const = default;

private:
    QString m_userName;
    double m_amount;
};

// The account's invitation data.
class InviteInfo {
public:
    struct Fields {
        QList<InviteCode> codes{};  // one entry, or empty when the account has no code
        qint64 userNum = 0;
        qint64 backSum = 0;  // fen
        QString inviteUrl{};
        QString inviteGift{};  // plain text
        QList<InvitePayback> paybacks{};

        bool operator==(const Fields&) const = default;
    };

    explicit InviteInfo(Fields fields);

    const QList<InviteCode>& codes() const { return m_fields.codes; }
    qint64 userNum() const { return m_fields.userNum; }
    qint64 backSum() const { return m_fields.backSum; }
    const QString& inviteUrl() const { return m_fields.inviteUrl; }
    const QString& inviteGift() const { return m_fields.inviteGift; }
    const QList<InvitePayback>& paybacks() const { return m_fields.paybacks; }

    bool operator==(const InviteInfo&) const = default;

private:
    Fields m_fields;
};

}  // namespace veyra
