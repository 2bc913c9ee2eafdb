#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QStringList>

#include <chrono>
#include <memory>

namespace veyra {

// Fetches the configuration body from the candidate addresses as a staggered race: candidate i
// is tried i × stagger after the start, each with a fresh HTTP client and its own time limit.
// The first body to arrive wins; later answers are dropped and nothing is cancelled. When every
// candidate has failed the race fails with "远程配置所有地址均不可用".
//
// The race holds no reference to whoever started it, so it may outlive them.
class ConfigFetchRace : public QObject {
    Q_OBJECT
public:
    struct Settings {
        QStringList candidates;
        std::chrono::milliseconds attemptTimeout{8000};
        std::chrono::milliseconds stagger{500};
        QList<QSslCertificate> extraCaCertificates;  // trusted besides the system's
        // A configuration document is a few kilobytes; a longer answer is abandoned as it
        // arrives and counts as that candidate's failure.
        qint64 maxBodyBytes = 1024 * 1024;
    };

    static QCoro::Task<QByteArray> fetch(Settings settings);

    explicit ConfigFetchRace(Settings settings);

Q_SIGNALS:
    void settled();

private:
    static void launch(const std::shared_ptr<ConfigFetchRace>& race, int index);
    static QCoro::Task<> attempt(std::shared_ptr<ConfigFetchRace> race, int index);
    void succeed(const QByteArray& body);
    void recordFailure();

    Settings m_settings;
    bool m_settled = false;
    bool m_failed = false;
    int m_failures = 0;
    QByteArray m_body;
};

}  // namespace veyra
