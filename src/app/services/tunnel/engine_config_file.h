#pragma once

#include <QString>

namespace veyra {

// The engine's configuration file. It holds node credentials, so only its owner may read it.
// It lives beside the executable when that directory takes new files, else (an installed binary
// in a read-only directory) in the fallback directory, the app's data directory.
class EngineConfigFile {
public:
    static constexpr QLatin1String kFileName{"nimbo_singbox_debug.json"};

    EngineConfigFile(const QString& executableDir, const QString& fallbackDir);

    const QString& path() const { return m_path; }

    // Replaces the file with the UTF-8 text, owner-only. Throws AppError when it cannot.
    void write(const QString& document) const;

private:
    static bool acceptsNewFiles(const QString& dir);

    QString m_path;
};

}  // namespace veyra
