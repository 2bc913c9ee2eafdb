#pragma once

#include "core/json.h"

#include <optional>

namespace veyra {

// Turns one Clash "proxies" entry into the node map a Server is read from. Types are matched
// exactly ("ss", "vmess", "trojan", "vless", "anytls"); values are copied as they stand and the
// Server record makes them text. None for an unsupported type, a missing server or port 0.
// index is the entry's position in the list; the node's id is index + 1, so skipped entries
// leave gaps. Throws SubscriptionError when the entry is not a mapping or its "name", "type" or
// "server" is present but not a string.
std::optional<Json> clashProxyToNodeMap(const Json& entry, qint64 index);

}  // namespace veyra
