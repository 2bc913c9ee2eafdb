/*
 * Converts per-application routes to and from JSON and derives modified copies. fromJson() wraps
 * the object in a reader whose typed getters treat a missing key and a null alike. They throw
 * RouteFormatError naming the key when a value has the wrong kind, and defaults fill whatever is
 * absent. toJson() writes every field, with absent optionals as explicit nulls.
 */
#include "services/tunnel/app_route.h"

#include "core/graphemes.h"
#include "panel/models/json_read.h"

#include <limits>

namespace veyra {

namespace {

// Typed reads of one route object; absent and null both mean "not given".
class RouteReader {
public:
    // Non-objects are rejected here, so every find() below works on an object.
    explicit RouteReader(const Json& json) : m_json(json) {
        if (!m_json.is_object()) {
            throw RouteFormatError(QStringLiteral("规则数据格式错误：AppRoute 应为对象"));
        }
    }

    const Json* find(const char* key) const {
        const auto it = m_json.find(key);
        return it == m_json.end() || it->is_null() ? nullptr : &*it;
    }

    std::optional<QString> optionalString(const char* key) const {
        const Json* value = find(key);
        if (!value) {
            return std::nullopt;
        }
        if (!value->is_string()) {
            throw error(key, QStringLiteral("应为字符串"));
        }
        return toQString(value->get<std::string>());
    }

    // Missing and null both give the "missing" error; any other non-string falls through to
    // optionalString's kind error.
    QString requiredString(const char* key) const {
        if (!find(key)) {
            throw error(key, QStringLiteral("缺失"));
        }
        return *optionalString(key);
    }

    // Any value that JsonRead::integerValue cannot turn into an integer is reported as a kind
    // error.
    std::optional<qint64> optionalInt(const char* key) const {
        const Json* value = find(key);
        if (!value) {
            return std::nullopt;
        }
        const auto number = JsonRead::integerValue(*value);
        if (!number) {
            throw error(key, QStringLiteral("应为整数"));
        }
        return number;
    }

    std::optional<bool> optionalBool(const char* key) const {
        const Json* value = find(key);
        if (!value) {
            return std::nullopt;
        }
        if (!value->is_boolean()) {
            throw error(key, QStringLiteral("应为布尔值"));
        }
        return value->get<bool>();
    }

    // Absent or null gives an empty list. One non-string element rejects the whole list rather
    // than being skipped.
    QStringList stringList(const char* key) const {
        const Json* value = find(key);
        QStringList result;
        if (!value) {
            return result;
        }
        if (!value->is_array()) {
            throw error(key, QStringLiteral("应为字符串列表"));
        }
        for (const Json& item : *value) {
            if (!item.is_string()) {
                throw error(key, QStringLiteral("应为字符串列表"));
            }
            result.append(toQString(item.get<std::string>()));
        }
        return result;
    }

    RouteFormatError error(const char* key, const QString& problem) const {
        return RouteFormatError(QStringLiteral("规则数据格式错误：AppRoute.") + QLatin1String(key) +
                                u' ' + problem);
    }

private:
    const Json& m_json;
};

Json stringOrNull(const std::optional<QString>& value) {
    return value ? Json(toStdString(*value)) : Json(nullptr);
}

// Colours are ARGB; both the unsigned form and a signed 32-bit form are accepted.
quint32 readColor(const RouteReader& reader) {
    const auto color = reader.optionalInt("iconColor");
    if (!color) {
        return AppRoute::defaultIconColor;
    }
    // Accepts -2147483648 through 4294967295. A negative value wraps through the cast, so -1
    // becomes 0xFFFFFFFF, the same colour as its unsigned form.
    if (*color < std::numeric_limits<qint32>::min() ||
        *color > static_cast<qint64>(std::numeric_limits<quint32>::max())) {
        throw reader.error("iconColor", QStringLiteral("超出颜色范围"));
    }
    return static_cast<quint32>(*color);
}

}  // namespace

// Optionals go out as null, never as missing keys, and iconColor is written in its unsigned form.
Json AppRoute::toJson() const {
    Json domainArray = Json::array();
    for (const QString& domain : domains) {
        domainArray.push_back(toStdString(domain));
    }
    Json json = Json::object();
    json["id"] = toStdString(id);
    json["name"] = toStdString(name);
    json["iconLetter"] = toStdString(iconLetter);
    json["iconColor"] = iconColor;
    json["domains"] = std::move(domainArray);
    json["action"] = toStdString(action);
    json["enabled"] = enabled;
    json["serverId"] = toJsonOrNull(serverId);
    json["serverName"] = stringOrNull(serverName);
    json["packageName"] = stringOrNull(packageName);
    return json;
}

AppRoute AppRoute::fromJson(const Json& json) {
    const RouteReader reader(json);
    AppRoute route;
    route.id = reader.requiredString("id");
    route.name = reader.requiredString("name");
    // A given letter is kept as it is, even if empty. Otherwise it is taken from the start of the
    // name through leadingGraphemes and upper-cased. With neither a letter nor a name, the route
    // is rejected.
    if (const auto letter = reader.optionalString("iconLetter")) {
        route.iconLetter = *letter;
    } else if (route.name.isEmpty()) {
        throw reader.error("iconLetter", QStringLiteral("缺失且名称为空"));
    } else {
        route.iconLetter = leadingGraphemes(route.name, 1).toUpper();
    }
    route.iconColor = readColor(reader);
    route.domains = reader.stringList("domains");
    // A missing action defaults to proxy and enabled defaults to true; action is not checked
    // against the two known values.
    route.action = reader.optionalString("action").value_or(actionProxy());
    route.enabled = reader.optionalBool("enabled").value_or(true);
    route.serverId = reader.optionalInt("serverId");
    route.serverName = reader.optionalString("serverName");
    route.packageName = reader.optionalString("packageName");
    return route;
}

// For example, copyWith(actionDirect()) keeps the domains and enabled flag, but leaves both node
// fields empty.
AppRoute AppRoute::copyWith(std::optional<QString> newAction, std::optional<QStringList> newDomains,
                            std::optional<bool> newEnabled, std::optional<qint64> newServerId,
                            std::optional<QString> newServerName) const {
    AppRoute copy = *this;
    if (newAction) {
        copy.action = std::move(*newAction);
    }
    if (newDomains) {
        copy.domains = std::move(*newDomains);
    }
    if (newEnabled) {
        copy.enabled = *newEnabled;
    }
    copy.serverId = newServerId;
    copy.serverName = std::move(newServerName);
    return copy;
}

}  // namespace veyra
