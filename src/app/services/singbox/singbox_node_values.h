#pragma once

#include "core/json.h"
#include "panel/models/server.h"

#include <QString>

#include <optional>

namespace veyra {

// Reads a node's source map the way the engine document needs: a value's text, nested settings
// maps, and the fallbacks that several protocol builders share.
class SingboxNodeValues {
public:
    explicit SingboxNodeValues(const Server& server) : m_server(server) {}

    // The value under key, or nullptr when it is absent or null.
    const Json* find(const char* key) const;
    bool has(const char* key) const { return find(key) != nullptr; }
    // Absent or null stays absent; texts as they are; anything else written out (443, true).
    std::optional<QString> text(const char* key) const;
    // The text of key inside the settings map under container; absent when the container is
    // absent or null. Throws AppError when the container is something other than a map.
    std::optional<QString> nestedText(const char* container, const char* key) const;
    // Whether the value under container is a map holding a non-null key.
    bool mapHas(const char* container, const char* key) const;
    // Whether the value under key is the number 1 (or, with orTrue, the boolean true).
    bool isOne(const char* key, bool orTrue) const;

    // "server_name": the SNI when set, otherwise the host.
    QString serverName() const;
    // The network name, lower-cased; "tcp" when the node names none.
    QString networkName(bool rawFallback) const;
    // Fingerprint, "chrome" when the node names none.
    QString fingerprintOrDefault() const;

    static std::optional<QString> textOf(const Json* value);
    static bool nonEmpty(const std::optional<QString>& value) { return value && !value->isEmpty(); }

private:
    const Server& m_server;
};

}  // namespace veyra
