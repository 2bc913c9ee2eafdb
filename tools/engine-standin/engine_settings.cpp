/*
 * Looks up an outbound by tag with a linear scan, returning the first match or null when no tag
 * matches.
 */
#include "engine_settings.h"

namespace standin {

const OutboundSettings* EngineSettings::outbound(const QString& tag) const {
    for (const OutboundSettings& candidate : outbounds) {
        if (candidate.tag == tag) {
            return &candidate;
        }
    }
    return nullptr;
}

}  // namespace standin
