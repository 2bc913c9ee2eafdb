// Applying the verified payload: every key is type-checked as it is reached, and a key that is
// absent or null counts as not given.
#include "config/remote_config.h"

#include "core/error.h"

#include <limits>

namespace veyra {

namespace {

// The error names the dotted field path and the expected kind, such as "app_update.force_update";
// [[noreturn]] lets callers go on without a return after it.
[[noreturn]] void wrongType(const QString& path, const QString& expected) {
    throw AppError(QStringLiteral("远程配置字段类型错误：%1 应为%2").arg(path, expected));
}

// The value under key, or null when the key is absent.
const Json* member(const Json& object, const char* key) {
    const auto it = object.find(key);
    // Because null is treated as absent here, every reader below handles an explicit null exactly
    // like a missing key.
    if (it == object.end() || it->is_null()) {
        return nullptr;
    }
    return &*it;
}

QString joinPath(const QString& parent, const char* key) {
    // Top-level keys have an empty parent, so "api_domains" stays bare, while a nested key becomes
    // for example "dns_servers.doh".
    return parent.isEmpty() ? QString::fromUtf8(key) : parent + u'.' + QString::fromUtf8(key);
}

std::optional<QStringList> stringListAt(const Json& object, const char* key,
                                        const QString& parent = {}) {
    const Json* value = member(object, key);
    if (!value) {
        return std::nullopt;
    }
    // One non-string entry rejects the whole list; no partial list is ever returned.
    if (!value->is_array()) {
        wrongType(joinPath(parent, key), QStringLiteral("字符串列表"));
    }
    QStringList list;
    for (const Json& entry : *value) {
        if (!entry.is_string()) {
            wrongType(joinPath(parent, key), QStringLiteral("字符串列表"));
        }
        list.append(toQString(entry.get_ref<const std::string&>()));
    }
    return list;
}

std::optional<QString> stringAt(const Json& object, const char* key, const QString& parent = {}) {
    const Json* value = member(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        wrongType(joinPath(parent, key), QStringLiteral("字符串"));
    }
    return toQString(value->get_ref<const std::string&>());
}

std::optional<bool> boolAt(const Json& object, const char* key, const QString& parent = {}) {
    const Json* value = member(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_boolean()) {
        wrongType(joinPath(parent, key), QStringLiteral("布尔值"));
    }
    return value->get<bool>();
}

// An integer written without fraction or exponent; 2.0 is not one.
std::optional<qint64> integerAt(const Json& object, const char* key, const QString& parent = {}) {
    const Json* value = member(object, key);
    if (!value) {
        return std::nullopt;
    }
    // Values above qint64's maximum, such as 9223372036854775808, are parsed as unsigned and are
    // rejected here instead of wrapping to a negative number.
    if (value->is_number_unsigned()) {
        if (value->get<std::uint64_t>() >
            static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) {
            wrongType(joinPath(parent, key), QStringLiteral("64 位整数"));
        }
        return static_cast<qint64>(value->get<std::uint64_t>());
    }
    // A signed integer passes; a float such as 2.0, a string or a boolean is rejected here.
    if (!value->is_number_integer()) {
        wrongType(joinPath(parent, key), QStringLiteral("整数"));
    }
    return value->get<std::int64_t>();
}

const Json* objectAt(const Json& object, const char* key, const QString& parent = {}) {
    const Json* value = member(object, key);
    // Absent or null gives nullptr, so callers can test the result directly in an if-initialiser.
    if (value && !value->is_object()) {
        wrongType(joinPath(parent, key), QStringLiteral("对象"));
    }
    return value;
}

// Type-checks the three nested lists without storing them; a wrong type here stops parseData after
// the domain lists were already applied.
void checkDnsServers(const Json& data) {
    if (const Json* dns = objectAt(data, "dns_servers")) {
        const QString parent = QStringLiteral("dns_servers");
        for (const char* key : {"domestic", "foreign", "doh"}) {
            stringListAt(*dns, key, parent);
        }
    }
}

void checkAnnouncement(const Json& data) {
    if (const Json* announcement = objectAt(data, "announcement")) {
        const QString parent = QStringLiteral("announcement");
        boolAt(*announcement, "enabled", parent);
        for (const char* key : {"title", "content", "url"}) {
            stringAt(*announcement, key, parent);
        }
    }
}

}  // namespace

// Keys are handled in a fixed order, and each one is assigned before the next is checked, so a
// wrong type in feature_flags leaves the domain lists and salt already changed.
void RemoteConfig::parseData(const Json& data) {
    if (!data.is_object()) {
        wrongType(QStringLiteral("data"), QStringLiteral("对象"));
    }
    // An empty list counts as not given, so the remote document cannot remove the built-in domain.
    if (const auto domains = stringListAt(data, "api_domains"); domains && !domains->isEmpty()) {
        // The built-in domain always stays first: remote ["b","a"] with built-in "a" gives
        // ["a","b"].
        m_apiDomains = merge({m_options.defaultPanelDomain}, *domains);
    }
    if (const auto domains = stringListAt(data, "subscribe_domains");
        domains && !domains->isEmpty()) {
        m_subscribeDomains = merge({m_options.defaultSubscribeDomain}, *domains);
    }
    // Unlike the domain lists, relay hosts replace the defaults outright, so a remote list can
    // drop the built-in relay.
    if (const auto hosts = stringListAt(data, "middleware_domains"); hosts && !hosts->isEmpty()) {
        m_middlewareHosts = *hosts;
    }
    checkDnsServers(data);
    stringAt(data, "website_url");
    if (const Json* salt = objectAt(data, "encrypt_salt")) {
        const QString parent = QStringLiteral("encrypt_salt");
        const qint64 version = integerAt(*salt, "version", parent).value_or(0);
        const QString value = stringAt(*salt, "value", parent).value_or(QString());
        // The salt only moves forward: version 3 over a current 5 is ignored, and a missing
        // version counts as 0, which never beats the initial 0.
        if (version > m_encryptSaltVersion && !value.isEmpty()) {
            m_encryptSaltVersion = version;
            m_encryptSalt = value;
        }
    }
    if (const Json* flags = objectAt(data, "feature_flags")) {
        for (auto it = flags->begin(); it != flags->end(); ++it) {
            // Flags merge key by key: remote keys overwrite the constructor's defaults, unlisted
            // defaults remain, and any JSON type is accepted.
            m_featureFlags[it.key()] = it.value();
        }
    }
    checkAnnouncement(data);
    if (const Json* update = objectAt(data, "app_update")) {
        applyAppUpdate(*update);
    }
}

void RemoteConfig::applyAppUpdate(const Json& update) {
    const QString parent = QStringLiteral("app_update");
    // Each of these reads assigns even when the key is absent, so an app_update without
    // latest_version clears an earlier value, and force_update falls back to false.
    m_newestVersion = stringAt(update, "latest_version", parent);
    stringAt(update, "min_version", parent);
    m_mustUpdate = boolAt(update, "force_update", parent).value_or(false);
    m_updateNotes = stringAt(update, "update_message", parent);
    // The map is replaced only when download_urls is present, and only after every value has
    // passed the string check.
    if (const Json* urls = objectAt(update, "download_urls", parent)) {
        QMap<QString, QString> links;
        for (auto it = urls->begin(); it != urls->end(); ++it) {
            if (!it.value().is_string()) {
                wrongType(parent + QStringLiteral(".download_urls 的值"), QStringLiteral("字符串"));
            }
            links.insert(toQString(it.key()), toQString(it.value().get_ref<const std::string&>()));
        }
        m_downloadLinks = links;
    }
}

QStringList RemoteConfig::merge(const QStringList& builtIn, const QStringList& remote) {
    // Built-in entries come first, then remote entries in their own order; duplicates within
    // remote also collapse, because each check sees the earlier appends.
    QStringList result = builtIn;
    for (const QString& entry : remote) {
        if (!result.contains(entry)) {
            result.append(entry);
        }
    }
    return result;
}

}  // namespace veyra
