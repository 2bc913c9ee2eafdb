/*
 * Builds a CommunityLink from JSON through JsonRead. Each missing or null key keeps its Fields
 * default: "link" for the icon and empty for the rest. GuestConfig only holds the list.
 */
#include "panel/models/guest_config.h"

#include "panel/models/json_read.h"

namespace veyra {

CommunityLink::CommunityLink(Fields fields) : m_fields(std::move(fields)) {}

CommunityLink CommunityLink::fromJson(const Json& json) {
    const JsonRead in(json, QStringLiteral("CommunityLink"));
    const Fields defaults;
    return CommunityLink({
        .title = in.readString("title", defaults.title),
        .subtitle = in.readString("subtitle", defaults.subtitle),
        .url = in.readString("url", defaults.url),
        .icon = in.readString("icon", defaults.icon),
    });
}

GuestConfig::GuestConfig(QList<CommunityLink> community) : m_community(std::move(community)) {}

}  // namespace veyra
