#pragma once

#include <QCoroTask>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

namespace veyra {

class CancelToken;

// Asks the address echo service, through the engine's local proxy, which address the world
// sees. Certificates are checked as usual.
class PublicAddressLookup {
public:
    struct Options {
        QUrl echoUrl;  // https; "format=json" is added when the address has no query
        QString proxyHost = QStringLiteral("127.0.0.1");
        quint16 proxyPort = 10808;
        std::chrono::milliseconds timeout{8000};  // opening, and receiving, each
        QList<QSslCertificate> extraCaCertificates;
    };

    explicit PublicAddressLookup(Options options);

    // The echoed "ip", or none when the answer has no such text. Throws AppError on failure.
    QCoro::Task<std::optional<QString>> fetch(std::shared_ptr<CancelToken> cancel) const;

private:
    Options m_options;
};

}  // namespace veyra
