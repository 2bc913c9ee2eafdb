/*
 * Manages a per-user LaunchAgent property list that starts the app at login. setup() must run
 * first and records the executable path; every other call checks it through requireSetup() and
 * throws AppError otherwise. Being enabled means only that the plist file exists: enable() writes
 * it and disable() deletes it.
 */
#include "platform/system/launch_agent_launch_at_login.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace veyra {

LaunchAgentLaunchAtLogin::LaunchAgentLaunchAtLogin()
    : LaunchAgentLaunchAtLogin(QDir::homePath() + QStringLiteral("/Library/LaunchAgents")) {}

LaunchAgentLaunchAtLogin::LaunchAgentLaunchAtLogin(QString launchAgentsDirectory)
    : m_directory(std::move(launchAgentsDirectory)) {}

void LaunchAgentLaunchAtLogin::setup(const QString& appName, const QString& executablePath) {
    // Both arguments are required, yet only the executable path is kept, because the label is
    // fixed.
    if (appName.isEmpty() || executablePath.isEmpty()) {
        throw AppError(QStringLiteral("开机自启设置失败：缺少应用信息"));
    }
    m_executablePath = executablePath;
    m_setUp = true;
}

bool LaunchAgentLaunchAtLogin::isEnabled() const {
    requireSetup();
    return QFile::exists(agentPath());
}

void LaunchAgentLaunchAtLogin::enable() {
    requireSetup();
    // mkpath also returns true when the directory already exists, so enabling twice just rewrites
    // the file.
    if (!QDir().mkpath(m_directory)) {
        throw AppError(QStringLiteral("无法开启开机自启"));
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // write leaves any earlier plist untouched.
    QSaveFile file(agentPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(agentText().toUtf8()) < 0 ||
        !file.commit()) {
        throw AppError(QStringLiteral("无法开启开机自启"));
    }
}

void LaunchAgentLaunchAtLogin::disable() {
    requireSetup();
    QFile file(agentPath());
    // A missing file already means disabled, so it is not treated as an error.
    if (file.exists() && !file.remove()) {
        throw AppError(QStringLiteral("无法关闭开机自启"));
    }
}

QString LaunchAgentLaunchAtLogin::agentPath() const {
    return m_directory + u'/' + label() + QStringLiteral(".plist");
}

void LaunchAgentLaunchAtLogin::requireSetup() const {
    if (!m_setUp) {
        throw AppError(QStringLiteral("开机自启尚未初始化"));
    }
}

// The executable path is HTML-escaped because it sits in XML text, so "a&b" becomes "a&amp;b";
// RunAtLoad starts the program as soon as the agent is loaded.
QString LaunchAgentLaunchAtLogin::agentText() const {
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
               "<plist version=\"1.0\">\n"
               "<dict>\n"
               "    <key>Label</key>\n"
               "    <string>") %
           label() %
           QStringLiteral(
               "</string>\n"
               "    <key>ProgramArguments</key>\n"
               "    <array>\n"
               "        <string>") %
           m_executablePath.toHtmlEscaped() %
           QStringLiteral(
               "</string>\n"
               "    </array>\n"
               "    <key>RunAtLoad</key>\n"
               "    <true/>\n"
               "</dict>\n"
               "</plist>\n");
}

}  // namespace veyra
