/*
 * Parses Clash subscription text into Server records. The text is read with BoundedYamlReader, the
 * top-level mapping and its "proxies" list are checked, and each entry is converted through
 * clashProxyToNodeMap and Server::fromJson while skipped entries are counted. parseServerList
 * never throws: any exception from parse becomes an empty result with a message. A result with no
 * servers always carries a message.
 */
#include "panel/subscription/clash_proxy_parser.h"

#include "panel/subscription/clash_node_map.h"
#include "panel/subscription/subscription_error.h"

#include <QStringList>

namespace veyra {
namespace {

// The cause is cut to this many characters in the failure message.
constexpr qsizetype kMessageCauseLength = 120;
constexpr int kTypesNamed = 5;

QString unsupportedMessage(const Json& proxies, qsizetype skipped) {
    QStringList types;
    // Lists the types of the first five entries, for example "vmess, ?, hysteria2". An entry
    // skipped for lacking a server still shows its type.
    for (std::size_t i = 0; i < proxies.size() && types.size() < kTypesNamed; ++i) {
        const auto type = proxies[i].find("type");
        // Entries reaching here are mappings with a string type or none.
        types.append(type == proxies[i].end() || !type->is_string()
                         ? QStringLiteral("?")
                         : toQString(type->get_ref<const std::string&>()));
    }
    // This is reached only when every entry was skipped, so the count equals the list size.
    return QStringLiteral("节点协议暂不支持（共 ") + QString::number(skipped) +
           QStringLiteral(" 个，类型: ") + types.join(QStringLiteral(", ")) + QStringLiteral("）");
}

}  // namespace

ClashProxyParser::ClashProxyParser(ClashParseLimits limits) : m_limits(limits) {}

ClashParseResult ClashProxyParser::parseServerList(const QString& text) const {
    try {
        return parse(text);
    } catch (const std::exception& error) {
        // An AppError gives its own message. Any other std::exception gives what().
        const auto* appError = dynamic_cast<const AppError*>(&error);
        const QString cause = appError ? appError->message() : QString::fromUtf8(error.what());
        return {{}, QStringLiteral("节点解析失败: ") + cause.left(kMessageCauseLength)};
    }
}

ClashParseResult ClashProxyParser::parse(const QString& text) const {
    // The text is converted to UTF-8 first, so maxBytes limits UTF-8 bytes. Empty text reads as
    // null and is reported as empty content.
    const Json document = BoundedYamlReader(m_limits.yaml).read(text.toUtf8());
    if (document.is_null()) {
        return {{}, QStringLiteral("订阅内容为空")};
    }
    if (!document.is_object()) {
        throw SubscriptionError(QStringLiteral("订阅内容的顶层不是映射"));
    }
    static const Json kNoProxies = Json::array();
    const auto found = document.find("proxies");
    // A missing "proxies" key or a null one is treated as an empty list and reported as having no
    // nodes, not as an error.
    const Json& proxies = found == document.end() || found->is_null() ? kNoProxies : *found;
    if (!proxies.is_array()) {
        throw SubscriptionError(QStringLiteral("proxies 不是列表"));
    }
    if (proxies.empty()) {
        return {{}, QStringLiteral("账号暂无可用节点（proxies 列表为空，请检查套餐或权限）")};
    }
    // The count is checked before any conversion, so an oversized list converts nothing.
    if (static_cast<qsizetype>(proxies.size()) > m_limits.maxNodes) {
        throw SubscriptionError(QStringLiteral("节点数量过多（%1 个，上限 %2 个）")
                                    .arg(proxies.size())
                                    .arg(m_limits.maxNodes));
    }

    ClashParseResult result;
    result.servers.reserve(static_cast<qsizetype>(proxies.size()));
    qsizetype skipped = 0;
    // The entry's position in the full list is passed on, so node ids and error numbers match the
    // list even when entries before it were skipped.
    for (std::size_t j = 0; j < proxies.size(); ++j) {
        if (std::optional<Server> server = proxyToServer(proxies[j], static_cast<qint64>(j))) {
            result.servers.append(std::move(*server));
        } else {
            ++skipped;
        }
    }
    // When at least one server was made, no message is set, even if some entries were skipped.
    if (result.servers.isEmpty()) {
        result.message = unsupportedMessage(proxies, skipped);
    }
    return result;
}

std::optional<Server> ClashProxyParser::proxyToServer(const Json& entry, qint64 index) {
    std::optional<Json> node = clashProxyToNodeMap(entry, index);
    if (!node) {
        return std::nullopt;
    }
    // An exception from Server::fromJson passes through parse to the catch in parseServerList.
    return Server::fromJson(*node);
}

}  // namespace veyra
