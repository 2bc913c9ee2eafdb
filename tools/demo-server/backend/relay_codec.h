#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace veyra::demo {

// The relay's half of the exchange: it opens "/exn2/user/<token>" (URL-safe Base64 of the
// AES-128-CBC encrypted inner path, under the IV text of "X-Trace-Id") and seals answers as
// {"_": Base64 of the AES-128-CBC encrypted JSON text}.
class RelayCodec {
public:
    explicit RelayCodec(QByteArray key) : m_key(std::move(key)) {}

    static bool isRelayPath(const QString& path);
    // The inner path and query; nothing when the token does not decrypt to UTF-8 text.
    std::optional<QString> openPath(const QString& path, const QByteArray& ivText) const;
    QByteArray seal(const QByteArray& plaintext, const QByteArray& ivText) const;

private:
    QByteArray m_key;
};

}  // namespace veyra::demo
