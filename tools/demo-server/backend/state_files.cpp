/*
 * Keeps the demo backend's long-lived secrets and its certificate authority in the state
 * directory. On first run each is generated and written; on later runs each is read back as it is.
 * Secrets and the CA key go through writePrivateFile, which writes an owner-only temporary file
 * and renames it into place. Read and write failures surface as AppError with a message naming the
 * file.
 */
#include "backend/state_files.h"

#include "core/error.h"
#include "core/json.h"
#include "crypto/aes_gcm.h"
#include "crypto/hex.h"
#include "crypto/rsa_signature.h"
#include "crypto/secure_random.h"

#include <QFile>
#include <QUuid>

#include <cstdio>
#include <stdexcept>

namespace veyra::demo {
namespace {

const QString kSecretsFile = QStringLiteral("secrets.json");
const QString kCaFile = QStringLiteral("ca.pem");
const QString kCaKeyFile = QStringLiteral("ca-key.pem");

QString randomAlphanumeric(int length) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // sizeof counts the terminating NUL, so the alphabet size is 62.
    constexpr int kAlphabetSize = sizeof alphabet - 1;
    QString text;
    // 248 is the largest multiple of 62 below 256: no bias from the modulo.
    while (text.size() < length) {
        // Each round draws `length` fresh bytes and keeps those under 248. A byte of 250 is
        // dropped, while 70 maps to 70 % 62 = 8, the letter 'I'. Rounds repeat until the text is
        // long enough, so a round with rejected bytes only costs another draw.
        for (const char byte : secureRandomBytes(length)) {
            const auto value = static_cast<unsigned char>(byte);
            if (value < 248 && text.size() < length) {
                text += QLatin1Char(alphabet[value % kAlphabetSize]);
            }
        }
    }
    return text;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw AppError(QStringLiteral("无法读取文件：") + path);
    }
    return file.readAll();
}

QString stringField(const Json& json, const char* key) {
    const auto it = json.find(key);
    // A missing key and a value of any other JSON type are both rejected, so a secrets file with
    // one bad field is an error and is never silently regenerated.
    if (it == json.end() || !it->is_string()) {
        throw AppError(QStringLiteral("密钥文件缺少字段：") + QLatin1String(key));
    }
    return toQString(it->get<std::string>());
}

DemoSecrets createSecrets() {
    DemoSecrets secrets;
    secrets.configKeyHex = bytesToHex(secureRandomBytes(kGcmKeySize));
    const RsaKeyPair pair = generateRsaKeyPair(2048);
    secrets.signingPrivateKeyPem = pair.privateKeyPem;
    secrets.signingPublicKeyPem = pair.publicKeyPem;
    // 16 characters, hence 16 bytes when taken as ASCII.
    secrets.relayKey = randomAlphanumeric(16);
    secrets.subscriptionSalt = randomAlphanumeric(40);
    secrets.chatWebsiteId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    secrets.demoEmail = QStringLiteral("demo@veyra.test");
    secrets.demoPassword = randomAlphanumeric(12);
    // Only freshly created secrets set created; the read path in loadOrCreate never sets it.
    secrets.created = true;
    return secrets;
}

Json toJson(const DemoSecrets& secrets) {
    return {{"configKeyHex", toStdString(secrets.configKeyHex)},
            {"signingPrivateKeyPem", secrets.signingPrivateKeyPem.toStdString()},
            {"signingPublicKeyPem", secrets.signingPublicKeyPem.toStdString()},
            {"relayKey", toStdString(secrets.relayKey)},
            {"subscriptionSalt", toStdString(secrets.subscriptionSalt)},
            {"chatWebsiteId", toStdString(secrets.chatWebsiteId)},
            {"demoEmail", toStdString(secrets.demoEmail)},
            {"demoPassword", toStdString(secrets.demoPassword)}};
}

}  // namespace

void writePrivateFile(const QString& path, const QByteArray& bytes) {
    // Written beside it and renamed over it, so that a reader never sees half a file.
    const QString partial = path + QStringLiteral(".partial");
    // A leftover partial file has to be removed first, because NewOnly makes the open fail when
    // the file already exists.
    QFile::remove(partial);
    QFile file(partial);
    // Owner read and write permissions apply when the file is created. The write must take every
    // byte, and the flush must succeed.
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                         file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (!written || std::rename(QFile::encodeName(partial).constData(),
                                QFile::encodeName(path).constData()) != 0) {
        // On any failure the partial file is dropped before the error is thrown.
        QFile::remove(partial);
        throw AppError(QStringLiteral("无法写入文件：") + path);
    }
}

DemoSecrets DemoSecrets::loadOrCreate(const QDir& stateDir) {
    const QString path = stateDir.filePath(kSecretsFile);
    // Only a missing file triggers creation. An existing file that fails to parse or lacks a field
    // throws instead of being replaced.
    if (!QFile::exists(path)) {
        DemoSecrets secrets = createSecrets();
        writePrivateFile(path, QByteArray::fromStdString(toJson(secrets).dump(2)));
        return secrets;
    }
    Json json;
    try {
        json = Json::parse(readFile(path).toStdString());
    } catch (const Json::exception&) {
        throw AppError(QStringLiteral("密钥文件已损坏：") + path);
    }
    DemoSecrets secrets;
    secrets.configKeyHex = stringField(json, "configKeyHex");
    secrets.signingPrivateKeyPem = stringField(json, "signingPrivateKeyPem").toUtf8();
    secrets.signingPublicKeyPem = stringField(json, "signingPublicKeyPem").toUtf8();
    secrets.relayKey = stringField(json, "relayKey");
    secrets.subscriptionSalt = stringField(json, "subscriptionSalt");
    secrets.chatWebsiteId = stringField(json, "chatWebsiteId");
    secrets.demoEmail = stringField(json, "demoEmail");
    secrets.demoPassword = stringField(json, "demoPassword");
    return secrets;
}

CertificateAuthority loadOrCreateAuthority(const QDir& stateDir) {
    const QString certificatePath = stateDir.filePath(kCaFile);
    const QString keyPath = stateDir.filePath(kCaKeyFile);
    try {
        // Both files must exist for the authority to be reused. If either is missing, a new
        // authority is generated and both files are rewritten.
        if (QFile::exists(certificatePath) && QFile::exists(keyPath)) {
            return CertificateAuthority::fromPem(readFile(certificatePath), readFile(keyPath));
        }
        CertificateAuthority authority =
            CertificateAuthority::generate("Veyra Demo CA", "Veyra demo backend");
        // The key goes through the owner-only write path, while the certificate is written in
        // place with default permissions.
        writePrivateFile(keyPath, authority.privateKeyPem());
        QFile certificate(certificatePath);
        const QByteArray pem = authority.certificatePem();
        if (!certificate.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            certificate.write(pem) != pem.size()) {
            throw AppError(QStringLiteral("无法写入文件：") + certificatePath);
        }
        return authority;
    } catch (const std::runtime_error&) {
        throw AppError(QStringLiteral("无法读取或生成演示 CA：") + stateDir.path());
    }
}

}  // namespace veyra::demo
