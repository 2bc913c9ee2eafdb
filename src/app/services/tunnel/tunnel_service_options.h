#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

namespace veyra {

class CrashJournal;
class ProcessLauncher;
class SystemProxy;
class TcpConnector;

// What the tunnel service works with; all but the journal are required.
struct TunnelServiceDependencies {
    std::shared_ptr<ProcessLauncher> processLauncher;
    std::shared_ptr<TcpConnector> tcpConnector;
    std::shared_ptr<SystemProxy> systemProxy;
    std::shared_ptr<CrashJournal> crashJournal;  // may be null
};

// Places and waits. The defaults are the production values; tests shorten the long waits.
struct TunnelServiceOptions {
    QString executableDir;  // empty: the directory of the running program
    QString dataDir;        // empty: the application's data directory
    // Where the package installs the engine; searched after executableDir, before PATH.
    QString packageEngineDir = QStringLiteral("/usr/lib/veyra");
    // The PATH searched for the engine last; unset: the process's own.
    std::optional<QString> searchPath;

    std::chrono::milliseconds startTimeout{10000};
    std::chrono::milliseconds autoSelectStartTimeout{15000};
    std::chrono::milliseconds probeTimeout{3000};
    std::chrono::milliseconds exitWait{3000};
    std::chrono::milliseconds refreshInterval{1000};
    std::chrono::milliseconds selectionPollInterval{500};
    int selectionPollAttempts = 20;
    std::chrono::milliseconds selectionRequestTimeout{2000};
    std::chrono::milliseconds trafficDelay{2000};
    std::chrono::milliseconds trafficConnectTimeout{5000};
    std::chrono::milliseconds addressLookupDelay{800};
    std::chrono::milliseconds addressLookupTimeout{8000};

    // As written into the engine document.
    QString controlAddress = QStringLiteral("127.0.0.1:9090");
    QString proxyHost = QStringLiteral("127.0.0.1");
    quint16 proxyPort = 10808;

    QUrl addressEchoUrl;                         // empty: the build setting
    QList<QSslCertificate> extraCaCertificates;  // trusted besides the system's
};

}  // namespace veyra
