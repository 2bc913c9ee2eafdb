/*
 * Implements the test relay: innerPath checks the "/exn2/user/" prefix, decodes the token as
 * strict padded URL-safe Base64 and decrypts it with the X-Trace-Id text as IV, while sealedBody
 * encrypts a plaintext and wraps its Base64 in {"_":...} and markedAnswer adds the response marker
 * headers. ConsoleLines installs a Qt message handler that appends every message to one static
 * list while the object lives, and reinstalls the previous handler when destroyed.
 */
#include "relay_double.h"

#include "crypto/aes_cbc.h"
#include "crypto/crypto_error.h"

namespace veyra {
namespace {

const QString kRelayPrefix = QStringLiteral("/exn2/user/");

// A function-local static lets the free-function handler, which has no object, reach the list.
QStringList& capturedLines() {
    static QStringList lines;
    return lines;
}

void captureLine(QtMsgType, const QMessageLogContext&, const QString& message) {
    capturedLines().append(message);
}

}  // namespace

std::optional<QString> RelayDouble::innerPath(const ReceivedRequest& request) const {
    // A request carrying a query outside the token is not a well-formed relay request.
    if (!request.path.startsWith(kRelayPrefix) || !request.query.isEmpty()) {
        return std::nullopt;
    }
    const QByteArray token = request.path.mid(kRelayPrefix.size()).toLatin1();
    // Padded URL-safe Base64 only; anything else is not what the client must send.
    auto ciphertext = QByteArray::fromBase64Encoding(
        token, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    // AbortOnBase64DecodingErrors catches bad characters; the length test also rejects any token
    // whose length is not a multiple of 4, such as an unpadded 22-character one.
    if (!ciphertext || token.size() % 4 != 0) {
        return std::nullopt;
    }
    try {
        return QString::fromUtf8(
            aes128CbcDecrypt(m_key, request.header("X-Trace-Id"), ciphertext.decoded));
    } catch (const CryptoError&) {
        return std::nullopt;
    }
}

QByteArray RelayDouble::sealedBody(const QByteArray& plaintext, const QByteArray& ivText,
                                   Encoding encoding) const {
    const QByteArray ciphertext = aes128CbcEncrypt(m_key, ivText, plaintext);
    const QByteArray encoded =
        encoding == Encoding::Standard
            ? ciphertext.toBase64()
            : ciphertext.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    // For a ciphertext encoding to "AB==", the body is {"_":"AB=="}; Base64 characters need no
    // JSON escaping.
    return R"({"_":")" + encoded + R"("})";
}

ScriptedResponse RelayDouble::markedAnswer(int status, const QByteArray& body,
                                           const QByteArray& ivHeader) {
    ScriptedResponse response = ScriptedResponse::json(status, body);
    setHeader(response.headers, "X-Response", "1");
    if (!ivHeader.isEmpty()) {
        setHeader(response.headers, "X-Response-Token", ivHeader);
    }
    return response;
}

ConsoleLines::ConsoleLines() {
    // Clearing here keeps lines left by an earlier instance out of this one.
    capturedLines().clear();
    m_previous = qInstallMessageHandler(captureLine);
}

ConsoleLines::~ConsoleLines() {
    qInstallMessageHandler(m_previous);
}

QStringList ConsoleLines::lines() const {
    return capturedLines();
}

}  // namespace veyra
