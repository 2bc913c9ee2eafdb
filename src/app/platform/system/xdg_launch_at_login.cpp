/*
 * Turns launch at login on and off by writing or deleting a desktop entry file in the XDG
 * autostart directory. setup() must be called first with the app's name and executable; every
 * other public call checks this through requireSetup() and throws AppError when it has not
 * happened. enable() writes the entry atomically, with the name escaped as a string value and the
 * executable quoted for the Exec key. isEnabled() treats an existing entry as on unless its main
 * group sets Hidden=true, and disable() deletes the file.
 */
#include "platform/system/xdg_launch_at_login.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace veyra {
namespace {

QString defaultAutostartDirectory() {
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The XDG base directory rules ignore a relative path.
    if (configHome.isEmpty() || QDir::isRelativePath(configHome)) {
        // An unset, empty or relative XDG_CONFIG_HOME falls back to the home directory's .config,
        // so the entry then goes to $HOME/.config/autostart.
        configHome = QDir::homePath() + QStringLiteral("/.config");
    }
    return configHome + QStringLiteral("/autostart");
}

// A "string" value of a Desktop Entry: backslashes and line breaks escaped.
QString escapeValue(const QString& text) {
    QString escaped = text;
    // Backslashes are doubled first; doubling them later would also double the backslashes that
    // the other replacements add.
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'\n', QStringLiteral("\\n"));
    escaped.replace(u'\r', QStringLiteral("\\r"));
    escaped.replace(u'\t', QStringLiteral("\\t"));
    return escaped;
}

bool isHidden(const QByteArray& entry) {
    bool inMainGroup = false;
    // A group header switches whether keys count, so a Hidden key inside any group other than
    // [Desktop Entry] is ignored.
    for (const QByteArray& rawLine : entry.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (inMainGroup && equals > 0 && line.left(equals).trimmed() == "Hidden") {
            // The first Hidden key in the main group decides; any value other than exactly true,
            // after trimming, leaves the entry enabled.
            return line.mid(equals + 1).trimmed() == "true";
        }
    }
    return false;
}

}  // namespace

XdgLaunchAtLogin::XdgLaunchAtLogin() : XdgLaunchAtLogin(defaultAutostartDirectory()) {}

XdgLaunchAtLogin::XdgLaunchAtLogin(QString autostartDirectory)
    : m_directory(std::move(autostartDirectory)) {}

void XdgLaunchAtLogin::setup(const QString& appName, const QString& executablePath) {
    if (appName.isEmpty() || executablePath.isEmpty()) {
        throw AppError(QStringLiteral("开机自启设置失败：缺少应用信息"));
    }
    m_appName = appName;
    m_executablePath = executablePath;
    m_setUp = true;
}

bool XdgLaunchAtLogin::isEnabled() const {
    requireSetup();
    QFile file(entryPath());
    // A missing file means off and is never opened; only an existing file that cannot be read
    // throws.
    if (!file.exists()) {
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw AppError(QStringLiteral("无法读取开机自启设置"));
    }
    return !isHidden(file.readAll());
}

void XdgLaunchAtLogin::enable() {
    requireSetup();
    if (!QDir().mkpath(m_directory)) {
        throw AppError(QStringLiteral("无法开启开机自启"));
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier entry untouched.
    QSaveFile file(entryPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(entryText().toUtf8()) < 0 ||
        !file.commit()) {
        throw AppError(QStringLiteral("无法开启开机自启"));
    }
}

void XdgLaunchAtLogin::disable() {
    requireSetup();
    QFile file(entryPath());
    // A file that is already gone is not an error, so calling disable twice succeeds.
    if (file.exists() && !file.remove()) {
        throw AppError(QStringLiteral("无法关闭开机自启"));
    }
}

QString XdgLaunchAtLogin::entryPath() const {
    return m_directory + QStringLiteral("/veyra.desktop");
}

QString XdgLaunchAtLogin::execValue(const QString& executablePath) {
    // Inside double quotes the characters " ` $ and \ take a backslash; then the whole value,
    // being a string, has its backslashes escaped again, and a literal % is written %%.
    QString quoted;
    for (const QChar character : executablePath) {
        if (character == u'"' || character == u'`' || character == u'$' || character == u'\\') {
            quoted += u'\\';
        }
        quoted += character;
    }
    // For example, /opt/a$b becomes "/opt/a\$b" after quoting and "/opt/a\\$b" after the string
    // escaping.
    QString value = escapeValue(QStringLiteral("\"") + quoted + QStringLiteral("\""));
    // % is handled last, after quoting, because the Exec key reads % as the start of a field code;
    // 50% becomes 50%%.
    value.replace(u'%', QStringLiteral("%%"));
    return value;
}

void XdgLaunchAtLogin::requireSetup() const {
    if (!m_setUp) {
        throw AppError(QStringLiteral("开机自启尚未初始化"));
    }
}

QString XdgLaunchAtLogin::entryText() const {
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=") %
           escapeValue(m_appName) % QStringLiteral("\nExec=") % execValue(m_executablePath) %
           // The installed menu entry's icon, so the session's start-up list shows the same app.
           QStringLiteral(
               "\nIcon=veyra\n"
               "Terminal=false\n"
               "X-GNOME-Autostart-enabled=true\n");
}

}  // namespace veyra
