#pragma once

#include "core/json.h"

#include <QByteArrayView>

#include <cstdint>

namespace veyra {

// Reads a YAML document from an untrusted server into plain JSON values, within fixed costs.
// Aliases are expanded into copies, so a small document of nested aliases ("billion laughs")
// would grow without end; every value made, copies included, counts against the limit, and the
// read stops with a message once it is reached.
struct YamlReadLimits {
    std::int64_t maxBytes = 16 * 1024 * 1024;
    std::int64_t maxValues = 2'000'000;
    int maxDepth = 64;
};

class BoundedYamlReader {
public:
    explicit BoundedYamlReader(YamlReadLimits limits = {});

    // The first document of utf8 as JSON: mappings become objects (keys as their written text),
    // sequences arrays, scalars under the core schema (yaml_scalar.h). No document, or an empty
    // one, reads as null. Throws SubscriptionError for malformed YAML, a non-scalar mapping key,
    // or a document beyond the limits.
    Json read(QByteArrayView utf8) const;

    const YamlReadLimits& limits() const { return m_limits; }

private:
    YamlReadLimits m_limits;
};

}  // namespace veyra
