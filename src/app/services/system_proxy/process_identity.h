#pragma once

#include <QString>

#include <optional>

namespace veyra {

// What tells a process apart from a later one that was given the same pid: the program it runs
// and when it started, in the system's own units (clock ticks since boot on Linux, microseconds
// since the epoch on macOS). Only ever compared with a value read on the same system.
struct ProcessIdentity {
    qint64 pid = 0;
    QString executable;  // absolute path
    qint64 startTime = 0;

    // Nothing when the process does not exist (any more), has already ended, or belongs to
    // someone whose processes cannot be inspected.
    static std::optional<ProcessIdentity> of(qint64 pid);

    bool operator==(const ProcessIdentity&) const = default;
};

}  // namespace veyra
