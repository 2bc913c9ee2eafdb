/*
 * Builds the environment for a child process from the caller's own. HOME and the XDG config, data,
 * state and cache directories move under root, and the runtime directory goes under runtimeRoot.
 * Each directory is created as it is set. A dead session-bus address, the chosen Qt platform and
 * the report switch are then added on top.
 */
#include "isolated_environment.h"

#include <QDir>
#include <QFile>

namespace veyra::bench {

QProcessEnvironment isolatedEnvironment(const QString& root, const QString& runtimeRoot,
                                        const QString& platform) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const struct {
        const char* variable;
        const char* directory;
    } directories[] = {
        {"HOME", "home"},
        {"XDG_CONFIG_HOME", "home/.config"},
        {"XDG_DATA_HOME", "home/.local/share"},
        {"XDG_STATE_HOME", "home/.local/state"},
        {"XDG_CACHE_HOME", "home/.cache"},
    };
    for (const auto& entry : directories) {
        const QString path = root + QLatin1Char('/') + QLatin1String(entry.directory);
        QDir().mkpath(path);
        env.insert(QLatin1String(entry.variable), path);
    }
    const QString runtime = runtimeRoot + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    // Owner-only access (mode 0700), the mode the XDG base directory specification requires of a
    // runtime directory.
    QFile::setPermissions(runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // A session bus that is not there: the user's keyring and desktop services stay out of reach.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=") + runtime + QStringLiteral("/no-bus"));
    // Overrides any platform inherited from the caller.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    env.insert(QStringLiteral("VEYRA_BENCH_REPORT"), QStringLiteral("1"));
    return env;
}

}  // namespace veyra::bench
