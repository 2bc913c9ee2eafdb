/*
 * Reads fields from a node's raw source map and gives its callers one treatment of absence: a
 * missing key and an explicit null both count as absent. text and textOf turn any value into text,
 * and nestedText reaches into a settings map, rejecting a container that is not a map. isOne reads
 * flag-like fields. serverName, networkName and fingerprintOrDefault fill in the fallbacks shared
 * by several outbound builders. The object only refers to the Server it was built from, so it must
 * not outlive it.
 */
#include "services/singbox/singbox_node_values.h"

#include "core/error.h"

namespace veyra {

const Json* SingboxNodeValues::find(const char* key) const {
    const Json& raw = m_server.raw();
    // A raw value that is not a map makes every look-up absent.
    if (!raw.is_object()) {
        return nullptr;
    }
    const auto it = raw.find(key);
    // An explicit null counts as absent, so has() is false for it.
    if (it == raw.end() || it->is_null()) {
        return nullptr;
    }
    return &*it;
}

std::optional<QString> SingboxNodeValues::textOf(const Json* value) {
    if (!value || value->is_null()) {
        return std::nullopt;
    }
    if (value->is_string()) {
        return toQString(value->get_ref<const std::string&>());
    }
    // Any non-string value is written as compact JSON: 443 becomes "443", true becomes "true", and
    // a map becomes its JSON text. Invalid UTF-8 is replaced rather than thrown.
    return toQString(value->dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::optional<QString> SingboxNodeValues::text(const char* key) const {
    return textOf(find(key));
}

std::optional<QString> SingboxNodeValues::nestedText(const char* container, const char* key) const {
    const Json* settings = find(container);
    if (!settings) {
        return std::nullopt;
    }
    if (!settings->is_object()) {
        throw AppError(QStringLiteral("节点的 REALITY 设置格式不正确"));
    }
    const auto it = settings->find(key);
    return it == settings->end() ? std::nullopt : textOf(&*it);
}

bool SingboxNodeValues::mapHas(const char* container, const char* key) const {
    const Json* settings = find(container);
    // Unlike nestedText, a container that is not a map yields false instead of throwing.
    if (!settings || !settings->is_object()) {
        return false;
    }
    const auto it = settings->find(key);
    return it != settings->end() && !it->is_null();
}

bool SingboxNodeValues::isOne(const char* key, bool orTrue) const {
    const Json* value = find(key);
    if (!value) {
        return false;
    }
    if (value->is_boolean()) {
        // true counts only when orTrue is set; false never counts.
        return orTrue && value->get<bool>();
    }
    // Any numeric 1, whether integer or 1.0, counts; the string "1" does not.
    return value->is_number() && value->get<double>() == 1.0;
}

QString SingboxNodeValues::serverName() const {
    // Only an absent SNI falls back to the host; an SNI that is present but empty is kept.
    return m_server.sni().value_or(m_server.host());
}

QString SingboxNodeValues::networkName(bool rawFallback) const {
    std::optional<QString> network = m_server.network();
    // The raw "network" value is read only when the parsed field is absent and the caller asks for
    // it.
    if (!network && rawFallback) {
        network = text("network");
    }
    // Lower-casing happens after the fallback, so "WS" becomes "ws" and matches the comparisons in
    // the transport builder.
    return network.value_or(QStringLiteral("tcp")).toLower();
}

QString SingboxNodeValues::fingerprintOrDefault() const {
    return m_server.fingerprint().value_or(QStringLiteral("chrome"));
}

}  // namespace veyra
