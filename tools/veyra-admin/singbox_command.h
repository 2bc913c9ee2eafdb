#pragma once

#include <QStringList>

namespace veyra::admin {

// singbox [--mode rules|global|direct] [--tun] [--lan] [--uuid U] [--secret S]
//         [--direct-rules FILE] [--proxy-rules FILE] [--app-routes FILE] NODES.json
// (--uuid-file PATH and --secret-file PATH may replace --uuid and --secret.)
// Prints the engine document the client would write for those nodes and settings: one node
// is used on its own, several become an automatic selection in the given order.
void runSingbox(QStringList arguments);

}  // namespace veyra::admin
