#pragma once

#include <QProcess>
#include <QSslCertificate>
#include <QString>

namespace veyra::bench {

// veyra-demo-server as a child process, so that the measured process holds only the app.
class DemoServerProcess {
public:
    DemoServerProcess() = default;
    ~DemoServerProcess();
    DemoServerProcess(const DemoServerProcess&) = delete;
    DemoServerProcess& operator=(const DemoServerProcess&) = delete;

    // Starts the program beside this one on a state directory and waits (event loop running)
    // until it has printed its addresses. Throws AppError when it cannot start.
    void start(const QString& stateDir);

    QString email() const { return m_email; }
    QString password() const { return m_password; }
    QString relayDomain() const { return m_relayDomain; }
    QString overridesFile() const { return m_stateDir + QStringLiteral("/overrides.json"); }
    QSslCertificate caCertificate() const;

private:
    QProcess m_process;
    QString m_stateDir;
    QString m_email;
    QString m_password;
    QString m_relayDomain;
};

}  // namespace veyra::bench
