#pragma once

#include "panel/models/server.h"
#include "panel/subscription/bounded_yaml_reader.h"

#include <QList>
#include <QString>

#include <optional>

namespace veyra {

// What one parse of a subscription text gives: the nodes, and the text that becomes the
// adapter's lastSubscriptionError when the parse has something to say (an empty document, no
// nodes, only unsupported nodes, an unreadable document). No message leaves the error as the
// fetch set it.
struct ClashParseResult {
    QList<Server> servers;
    std::optional<QString> message;
};

// Reads the Clash-style YAML subscription ("proxies": a list of node mappings) into Server
// records. The text comes from a subscription server, so its cost is bounded: the document's
// size and shape (BoundedYamlReader) and the number of entries.
struct ClashParseLimits {
    YamlReadLimits yaml;
    qsizetype maxNodes = 50'000;
};

class ClashProxyParser {
public:
    explicit ClashProxyParser(ClashParseLimits limits = {});

    // The node list as the adapter hands it out: never throws; an unreadable document gives no
    // nodes and the message "节点解析失败: " followed by the first 120 characters of the cause.
    ClashParseResult parseServerList(const QString& text) const;

    // The parse itself: empty document, empty list and unsupported-only lists give their
    // message; a document that cannot be read (malformed, over a limit, a top level that is not
    // a mapping, a mistyped entry) throws AppError.
    ClashParseResult parse(const QString& text) const;

    // One entry (index from 0) as a Server, or none when it is skipped (see clash_node_map.h).
    static std::optional<Server> proxyToServer(const Json& entry, qint64 index);

private:
    ClashParseLimits m_limits;
};

}  // namespace veyra
