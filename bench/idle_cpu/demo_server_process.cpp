/*
 * Runs the demo backend that sits beside this executable on a state directory. It reads the
 * backend's merged output until a line beginning with "overrides " appears, then pulls the
 * account, the password and the relay host out of that banner. The destructor asks a still-running
 * child to end and kills it if it has not finished after five seconds.
 */
#include "demo_server_process.h"

#include "core/error.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>

namespace veyra::bench {

namespace {
// Sixty seconds for the banner; past that, start throws with whatever output has arrived.
constexpr int kReadyMs = 60000;

QString captured(const QString& text, const QString& pattern) {
    const QRegularExpressionMatch match = QRegularExpression(pattern).match(text);
    // Gives an empty string when the pattern does not match, which start treats as a failure.
    return match.hasMatch() ? match.captured(1) : QString();
}
}  // namespace

DemoServerProcess::~DemoServerProcess() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

void DemoServerProcess::start(const QString& stateDir) {
    m_stateDir = stateDir;
    // With the channels merged, error output lands in the banner too, so a startup failure shows
    // up in the thrown message.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/veyra-demo-server"),
                    {QStringLiteral("--state"), stateDir});
    QString banner;
    const QDeadlineTimer deadline(kReadyMs);
    // The leading newline means the marker counts only at the start of a line that follows earlier
    // output.
    while (!banner.contains(QStringLiteral("\noverrides "))) {
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired()) {
            throw AppError(QStringLiteral("the demo backend did not start: ") + banner);
        }
        // Its output is read by polling: the event loop keeps running for the app meanwhile.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // Waits up to 50 ms for data; with the processEvents slice, each pass takes roughly 100 ms
        // at most.
        m_process.waitForReadyRead(50);
        banner += QString::fromUtf8(m_process.readAll());
    }
    m_email = captured(banner, QStringLiteral("演示账户：(\\S+)"));
    m_password = captured(banner, QStringLiteral("密码：(\\S+)"));
    m_relayDomain = captured(banner, QStringLiteral("中继：https://(\\S+)"));
    if (m_email.isEmpty() || m_password.isEmpty() || m_relayDomain.isEmpty()) {
        throw AppError(QStringLiteral("the demo backend's banner is not understood"));
    }
}

QSslCertificate DemoServerProcess::caCertificate() const {
    QFile file(m_stateDir + QStringLiteral("/ca.pem"));
    if (!file.open(QIODevice::ReadOnly)) {
        throw AppError(QStringLiteral("the demo CA cannot be read"));
    }
    return QSslCertificate(file.readAll(), QSsl::Pem);
}

}  // namespace veyra::bench
