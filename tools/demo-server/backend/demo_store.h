#pragma once

#include "backend/demo_state.h"

#include <QString>

#include <cstdint>

namespace veyra::demo {

// The backend's state with its file: lookups, sessions and ids. Every change ends with save(),
// which replaces the file atomically, so a restart finds what the last answer reported.
class DemoStore {
public:
    explicit DemoStore(QString filePath);

    // Reads the file; false when there is none yet. Throws AppError when it cannot be read.
    bool load();
    // Writes the file; a failure is reported on the console and the state stays in memory.
    void save() const;

    DemoState& state() { return m_state; }
    const DemoState& state() const { return m_state; }
    const QString& filePath() const { return m_filePath; }

    int64_t nextId();
    static int64_t now();

    // Lookups return nullptr when nothing matches. The pointers stay valid until the next
    // account is added.
    DemoAccount* accountById(int64_t id);
    DemoAccount* accountByEmail(const QString& email);
    DemoAccount* accountBySessionToken(const QString& token);
    DemoAccount* accountBySubscriptionToken(const QString& token);
    DemoAccount* accountByInviteCode(const QString& code);

    DemoAccount& createAccount(const QString& email, const QString& password, int64_t invitedBy);
    static void setPassword(DemoAccount& account, const QString& password);
    static bool checkPassword(const DemoAccount& account, const QString& password);
    // A fresh session token; only its hash is kept.
    QString startSession(DemoAccount& account);

    DemoTicket* ticket(int64_t accountId, int64_t ticketId);
    DemoPayment* payment(const QString& id);

private:
    QString m_filePath;
    DemoState m_state;
};

// Random lowercase hexadecimal text of 2 × bytes characters.
QString randomHex(int bytes);
// "yyyy-MM-dd HH:mm:ss" in local time.
QString localDateTimeText(int64_t unixSeconds);

}  // namespace veyra::demo
