#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace veyra {

// The desktop systems whose rules for the engine document differ.
enum class HostSystem { macOS, other };

// The system this build runs on.
HostSystem currentHostSystem();

// Where the engine document goes. On macOS always the data directory: a file written beside the
// executable lands inside the signed app bundle and breaks its signature. Elsewhere beside the
// executable when that directory takes new files (asked only then), else the data directory.
QString engineDocumentDirectory(HostSystem system, const QString& executableDir,
                                const QString& dataDir,
                                const std::function<bool(const QString&)>& acceptsNewFiles);

// The engine's configuration file. It holds node credentials and the control secret, so only its
// owner may read it, and it is removed once the engine that read it has ended.
class EngineConfigFile {
public:
    static constexpr QLatin1String kFileName{"nimbo_singbox_debug.json"};

    EngineConfigFile(const QString& executableDir, const QString& dataDir,
                     HostSystem system = currentHostSystem());

    const QString& path() const { return m_path; }

    // Replaces the file with the UTF-8 text, owner-only. Throws AppError when it cannot.
    void write(const QString& document) const;
    // Deletes the file if it is there; a failure is logged.
    void remove() const;

    // Every place where a file of these directories may be, whichever was chosen when it was
    // written: what a start after a killed run clears out.
    static QStringList possiblePaths(const QString& executableDir, const QString& dataDir,
                                     HostSystem system = currentHostSystem());

    // Whether a new file can be made in dir (tried, not read from the permission bits).
    static bool acceptsNewFiles(const QString& dir);

private:
    QString m_path;
};

}  // namespace veyra
