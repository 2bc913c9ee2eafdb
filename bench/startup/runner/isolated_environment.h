#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace veyra::bench {

// The environment both programs run in: the caller's, with the given Qt platform plugin
// ("offscreen", or "xcb" on a display), the benchmark report switched on, and HOME and the XDG
// directories moved under root so that no real settings, caches or keyrings are read or written.
// The runtime directory goes under runtimeRoot: a desktop keeps it in memory (/run/user/UID), and
// the lock files made there are synced, which costs a disk flush anywhere else. Creates the
// directories.
QProcessEnvironment isolatedEnvironment(const QString& root, const QString& runtimeRoot,
                                        const QString& platform);

}  // namespace veyra::bench
