/*
 * Holds the whole backend state in memory and mirrors it to one JSON file: load() fills it at
 * start, and save() writes it back after changes. Lookups scan the account, ticket and payment
 * lists in order and hand out pointers into them. Accounts keep only a salted password hash and
 * the hashes of their session tokens, so the file holds neither passwords nor usable tokens. Ids
 * come from one counter stored in the state itself, so they survive restarts once saved.
 */
#include "backend/demo_store.h"

#include "core/error.h"
#include "core/json.h"
#include "crypto/digest.h"
#include "crypto/hex.h"
#include "crypto/secure_random.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QUuid>

#include <cstdio>

namespace veyra::demo {
namespace {

// Oldest sessions are dropped past this count, so a 21st sign-in invalidates the first token.
constexpr std::size_t kMaxSessionsPerAccount = 20;

// Session tokens are matched by this hash, so a token can be checked without being stored.
std::string tokenHash(const QString& token) {
    return toStdString(bytesToHex(sha256(token.toUtf8())));
}

// The salt's bytes are followed by the UTF-8 password before hashing; the result is lowercase hex.
std::string passwordHash(const std::string& salt, const QString& password) {
    return toStdString(bytesToHex(sha256(QByteArray::fromStdString(salt) + password.toUtf8())));
}

}  // namespace

QString randomHex(int bytes) {
    return bytesToHex(secureRandomBytes(bytes));
}

QString localDateTimeText(int64_t unixSeconds) {
    return QDateTime::fromSecsSinceEpoch(unixSeconds)
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

DemoStore::DemoStore(QString filePath) : m_filePath(std::move(filePath)) {}

bool DemoStore::load() {
    QFile file(m_filePath);
    // A missing file is not an error: false tells a first start apart from a restart.
    if (!file.exists()) {
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw AppError(QStringLiteral("无法读取状态文件：") + m_filePath);
    }
    // Any parse or conversion error becomes an AppError naming the file; m_state is assigned only
    // when the whole document converts, and absent keys keep their defaults.
    try {
        m_state = nlohmann::json::parse(file.readAll().toStdString()).get<DemoState>();
    } catch (const std::exception&) {
        throw AppError(QStringLiteral("状态文件已损坏：") + m_filePath);
    }
    return true;
}

void DemoStore::save() const {
    // QSaveFile writes a temporary file and replaces the real one only on commit(), so a failed or
    // short write leaves the previous file in place.
    QSaveFile file(m_filePath);
    const QByteArray text = QByteArray::fromStdString(nlohmann::json(m_state).dump(2));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        std::fprintf(stderr, "[demo] 无法保存状态文件：%s\n", qPrintable(m_filePath));
        // Permissions are left untouched on failure; the caller keeps going with the in-memory
        // state.
        return;
    }
    // Sessions and password hashes: for the owner only.
    QFile::setPermissions(m_filePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Post-increment: a fresh state hands out 1000 first, then 1001; the counter reaches the file only
// with the next save().
int64_t DemoStore::nextId() {
    return m_state.nextId++;
}

int64_t DemoStore::now() {
    return QDateTime::currentSecsSinceEpoch();
}

DemoAccount* DemoStore::accountById(int64_t id) {
    for (DemoAccount& account : m_state.accounts) {
        if (account.id == id) {
            return &account;
        }
    }
    return nullptr;
}

DemoAccount* DemoStore::accountByEmail(const QString& email) {
    // Normalised like createAccount (trimmed, lower case), so " Demo@X " finds "demo@x".
    const std::string wanted = toStdString(email.trimmed().toLower());
    for (DemoAccount& account : m_state.accounts) {
        if (account.email == wanted) {
            return &account;
        }
    }
    return nullptr;
}

DemoAccount* DemoStore::accountBySessionToken(const QString& token) {
    // An empty token never matches any account.
    if (token.isEmpty()) {
        return nullptr;
    }
    const std::string hash = tokenHash(token);
    for (DemoAccount& account : m_state.accounts) {
        for (const std::string& known : account.tokenHashes) {
            if (known == hash) {
                return &account;
            }
        }
    }
    return nullptr;
}

DemoAccount* DemoStore::accountBySubscriptionToken(const QString& token) {
    const std::string wanted = toStdString(token);
    for (DemoAccount& account : m_state.accounts) {
        // An empty token is refused here, so an account with an empty subscription token is never
        // found.
        if (!wanted.empty() && account.subscriptionToken == wanted) {
            return &account;
        }
    }
    return nullptr;
}

DemoAccount* DemoStore::accountByInviteCode(const QString& code) {
    const std::string wanted = toStdString(code.trimmed());
    for (DemoAccount& account : m_state.accounts) {
        if (!wanted.empty() && account.inviteCode == wanted) {
            return &account;
        }
    }
    return nullptr;
}

DemoAccount& DemoStore::createAccount(const QString& email, const QString& password,
                                      int64_t invitedBy) {
    DemoAccount account;
    account.id = nextId();
    account.email = toStdString(email.trimmed().toLower());
    setPassword(account, password);
    account.uuid = toStdString(QUuid::createUuid().toString(QUuid::WithoutBraces));
    account.subscriptionToken = toStdString(randomHex(16));
    // Four random bytes give eight uppercase hex characters.
    account.inviteCode = toStdString(randomHex(4).toUpper());
    account.invitedBy = invitedBy;
    account.createdAt = now();
    // push_back may reallocate, which is why pointers from earlier lookups stop being valid.
    m_state.accounts.push_back(std::move(account));
    return m_state.accounts.back();
}

void DemoStore::setPassword(DemoAccount& account, const QString& password) {
    // Every call draws a new salt, so the same password gives a different hash each time.
    account.passwordSalt = toStdString(randomHex(16));
    account.passwordHash = passwordHash(account.passwordSalt, password);
}

bool DemoStore::checkPassword(const DemoAccount& account, const QString& password) {
    return passwordHash(account.passwordSalt, password) == account.passwordHash;
}

QString DemoStore::startSession(DemoAccount& account) {
    // 24 random bytes give a 48-character token; the caller gets the only copy.
    const QString token = randomHex(24);
    account.tokenHashes.push_back(tokenHash(token));
    // After the 21st push the first, oldest hash is erased, leaving the 20 newest.
    if (account.tokenHashes.size() > kMaxSessionsPerAccount) {
        account.tokenHashes.erase(account.tokenHashes.begin());
    }
    return token;
}

DemoTicket* DemoStore::ticket(int64_t accountId, int64_t ticketId) {
    for (DemoTicket& ticket : m_state.tickets) {
        // Both ids must match, so one account cannot open another account's ticket.
        if (ticket.id == ticketId && ticket.accountId == accountId) {
            return &ticket;
        }
    }
    return nullptr;
}

DemoPayment* DemoStore::payment(const QString& id) {
    const std::string wanted = toStdString(id);
    for (DemoPayment& payment : m_state.payments) {
        if (payment.id == wanted) {
            return &payment;
        }
    }
    return nullptr;
}

}  // namespace veyra::demo
