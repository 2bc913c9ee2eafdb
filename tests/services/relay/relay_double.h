#pragma once

#include "support/loopback_https_server.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace veyra {

// The relay's side of the exchange, written from the wire format alone: it reads the inner path
// out of "/exn2/user/<token>" and seals answers as {"_": Base64 of AES-128-CBC ciphertext}.
class RelayDouble {
public:
    explicit RelayDouble(QByteArray key) : m_key(std::move(key)) {}

    const QByteArray& key() const { return m_key; }

    // The inner path of a relay request, decrypted with the IV text of its "X-Trace-Id";
    // nothing when the request is not a well-formed relay request.
    std::optional<QString> innerPath(const ReceivedRequest& request) const;

    enum class Encoding { Standard, UrlSafeUnpadded };
    // {"_": ...} holding plaintext encrypted under the IV text.
    QByteArray sealedBody(const QByteArray& plaintext, const QByteArray& ivText,
                          Encoding encoding = Encoding::Standard) const;

    // A JSON answer marked "X-Response: 1"; with ivHeader, also "X-Response-Token: <ivHeader>".
    static ScriptedResponse markedAnswer(int status, const QByteArray& body,
                                         const QByteArray& ivHeader = {});

private:
    QByteArray m_key;
};

// Collects the console lines written while it exists.
class ConsoleLines {
public:
    ConsoleLines();
    ~ConsoleLines();
    ConsoleLines(const ConsoleLines&) = delete;
    ConsoleLines& operator=(const ConsoleLines&) = delete;

    QStringList lines() const;

private:
    QtMessageHandler m_previous;
};

}  // namespace veyra
