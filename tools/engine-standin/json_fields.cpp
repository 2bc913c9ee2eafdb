/*
 * Wraps one JSON object with its dotted path and offers strict typed reads, each returning a
 * default when the key is absent or null and throwing a Decode ConfigRejection with a Go-style
 * type message when the value has the wrong shape. object() hands out a child wrapper whose path
 * extends this one, so nested errors name where they happened, and allowOnly enforces the set of
 * permitted keys.
 */
#include "json_fields.h"

#include <cmath>
#include <utility>

namespace standin {

namespace {

// Names the JSON kind for the "cannot unmarshal" text; undefined and null both read as null.
QString jsonKind(const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::Bool:
            return QStringLiteral("bool");
        case QJsonValue::Double:
            return QStringLiteral("number");
        case QJsonValue::String:
            return QStringLiteral("string");
        case QJsonValue::Array:
            return QStringLiteral("array");
        case QJsonValue::Object:
            return QStringLiteral("object");
        default:
            return QStringLiteral("null");
    }
}

}  // namespace

JsonFields::JsonFields(QJsonObject object, QString path)
    : m_object(std::move(object)), m_path(std::move(path)) {}

QString JsonFields::pathOf(const QString& key) const {
    // At top level the key stands alone; under path "tls" the key "utls" becomes "tls.utls".
    return m_path.isEmpty() ? key : m_path + u'.' + key;
}

bool JsonFields::has(const char* key) const {
    return !value(key).isNull();
}

bool JsonFields::isString(const char* key) const {
    return value(key).isString();
}

QJsonValue JsonFields::value(const char* key) const {
    const QJsonValue found = m_object.value(QLatin1String(key));
    // Missing keys read as null, so every reader treats an absent key and an explicit null the
    // same.
    return found.isUndefined() ? QJsonValue() : found;
}

// Throws on the first key not listed, in the object's iteration order, so only one unknown field
// is ever reported.
void JsonFields::allowOnly(std::initializer_list<const char*> keys) const {
    for (auto it = m_object.constBegin(); it != m_object.constEnd(); ++it) {
        bool known = false;
        for (const char* allowed : keys) {
            known = known || it.key() == QLatin1String(allowed);
        }
        if (!known) {
            const QString where = m_path.isEmpty() ? QString() : m_path + QStringLiteral(": ");
            throw ConfigRejection{
                ConfigRejection::Stage::Decode,
                where + QStringLiteral("json: unknown field \"") + it.key() + u'"'};
        }
    }
}

void JsonFields::reject(const QString& key, const QString& message) const {
    throw ConfigRejection{ConfigRejection::Stage::Decode,
                          pathOf(key) + QStringLiteral(": ") + message};
}

void JsonFields::rejectType(const char* key, const char* goType) const {
    reject(QLatin1String(key), QStringLiteral("json: cannot unmarshal ") + jsonKind(value(key)) +
                                   QStringLiteral(" into Go value of type ") +
                                   QLatin1String(goType));
}

QString JsonFields::string(const char* key, const QString& fallback) const {
    const QJsonValue found = value(key);
    if (found.isNull()) {
        return fallback;
    }
    if (!found.isString()) {
        rejectType(key, "string");
    }
    return found.toString();
}

qint64 JsonFields::integer(const char* key, qint64 minimum, qint64 maximum, qint64 fallback) const {
    const QJsonValue found = value(key);
    if (found.isNull()) {
        return fallback;
    }
    const double number = found.toDouble();
    // The value must be a whole number within range; 8080.5, 70000 for a port, or "80" as a string
    // all reject.
    if (!found.isDouble() || std::floor(number) != number ||
        number < static_cast<double>(minimum) || number > static_cast<double>(maximum)) {
        // The Go type named follows the maximum: a limit up to 65535 reports uint16 and anything
        // larger int64, so server_port 70000 reads "cannot unmarshal number into Go value of type
        // uint16".
        rejectType(key, maximum <= 65535 ? "uint16" : "int64");
    }
    return static_cast<qint64>(number);
}

bool JsonFields::boolean(const char* key, bool fallback) const {
    const QJsonValue found = value(key);
    if (found.isNull()) {
        return fallback;
    }
    if (!found.isBool()) {
        rejectType(key, "bool");
    }
    return found.toBool();
}

QStringList JsonFields::stringList(const char* key) const {
    const QJsonValue found = value(key);
    if (found.isNull()) {
        return {};
    }
    if (found.isString()) {
        return {found.toString()};
    }
    if (!found.isArray()) {
        rejectType(key, "[]string");
    }
    QStringList items;
    // One non-string item rejects the whole list.
    for (const QJsonValue& item : found.toArray()) {
        if (!item.isString()) {
            rejectType(key, "[]string");
        }
        items.append(item.toString());
    }
    return items;
}

JsonFields JsonFields::object(const char* key) const {
    const QJsonValue found = value(key);
    if (!found.isNull() && !found.isObject()) {
        rejectType(key, "struct");
    }
    // An absent or null key yields an empty object, so every read inside falls back to its
    // default.
    return JsonFields(found.toObject(), pathOf(QLatin1String(key)));
}

QJsonArray JsonFields::array(const char* key) const {
    const QJsonValue found = value(key);
    if (!found.isNull() && !found.isArray()) {
        rejectType(key, "[]struct");
    }
    // Absent or null gives an empty array.
    return found.toArray();
}

}  // namespace standin
