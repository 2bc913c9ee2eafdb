#pragma once

#include "core/error.h"

#include <QString>

namespace veyra {

// Registration of the app to start when the user logs in. Every call throws AppError when the
// facility is unsupported here or the change fails.
class LaunchAtLogin {
public:
    virtual ~LaunchAtLogin() = default;

    // Binds the facility to this app: its display name and the executable to start.
    virtual void setup(const QString& appName, const QString& executablePath) = 0;
    virtual bool isEnabled() const = 0;
    virtual void enable() = 0;
    virtual void disable() = 0;
};

}  // namespace veyra
