#pragma once

#include "core/json.h"
#include "panel/models/server.h"

#include <QString>

namespace veyra {

// The engine outbound for one node, keyed in the order the engine document is written in. The
// tag is "proxy"; an automatic selection retags its members in place.
class SingboxOutbounds {
public:
    // Throws AppError when a node's REALITY settings are present but not a map.
    static Json build(const Server& server, const QString& userUuid);

    // The engine protocol chosen for a node: its type when the engine knows it, otherwise a
    // guess from the fields it carries ("shadowsocks" also stands for "ss").
    static QString protocolOf(const Server& server, const QString& userUuid);
};

}  // namespace veyra
