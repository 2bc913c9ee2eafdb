#pragma once

#include <QString>

namespace veyra {

struct PackageInfo {
    QString appName;      // "Veyra"
    QString packageName;  // "veyra"
    QString version;      // "1.0.0", from the build
    QString buildNumber;  // "1"
};

// The application's own package information.
class PackageInfoSource {
public:
    virtual ~PackageInfoSource() = default;
    virtual PackageInfo packageInfo() const = 0;
};

}  // namespace veyra
