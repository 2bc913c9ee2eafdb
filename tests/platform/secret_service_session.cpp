/*
 * Helpers for tests that run a child process against a real Secret Service. privateHome redirects
 * HOME and the XDG directories into a scratch directory. secretServiceWrapper then adds
 * XDG_RUNTIME_DIR to that same environment and builds a command prefix that starts a private
 * session bus and an unlocked gnome-keyring-daemon before the child. Afterwards filesUnder and
 * filesBesidesTheKeyring list what the child left there.
 */
#include "secret_service_session.h"

#include <QDir>
#include <QDirIterator>
#include <QStandardPaths>

namespace veyra {

QStringList filesUnder(const QString& dir) {
    QStringList files;
    // Hidden and System are included so dotfiles and socket files are listed too.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files.append(QDir(dir).relativeFilePath(it.next()));
    }
    return files;
}

QProcessEnvironment privateHome(const QString& dir) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), dir);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), dir + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), dir + QStringLiteral("/state"));
    // Removed so the child does not see the host's desktop session.
    environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    environment.remove(QStringLiteral("DESKTOP_SESSION"));
    return environment;
}

QStringList secretServiceWrapper(QProcessEnvironment& environment, const QString& home) {
    const QString dbusRunSession =
        QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    const QString keyringDaemon =
        QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    // An empty prefix tells the caller to skip the test.
    if (dbusRunSession.isEmpty() || keyringDaemon.isEmpty()) {
        return {};
    }
    // The shell script creates this directory with mode 700 before starting the daemon.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    // Its own session bus with an unlocked keyring in the private home, then the program.
    return {dbusRunSession,
            QStringLiteral("--"),
            QStringLiteral("sh"),
            QStringLiteral("-c"),
            QStringLiteral(
                "mkdir -p -m 700 \"$XDG_RUNTIME_DIR\" && "
                "printf veyra-test | \"$0\" --unlock --components=secrets >/dev/null 2>&1 && "
                "exec \"$@\""),
            keyringDaemon};
}

QStringList filesBesidesTheKeyring(const QString& home) {
    QStringList others;
    for (const QString& file : filesUnder(home)) {
        // data/keyrings/ is the keyring's store under XDG_DATA_HOME, and run/ holds its runtime
        // sockets.
        if (!file.startsWith(QStringLiteral("data/keyrings/")) &&
            !file.startsWith(QStringLiteral("run/"))) {
            others.append(file);
        }
    }
    return others;
}

}  // namespace veyra
