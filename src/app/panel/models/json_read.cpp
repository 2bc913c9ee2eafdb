/*
 * JsonRead wraps one JSON object with a record name that prefixes every error path. The readers
 * treat absent and null keys alike, returning a fallback or an empty optional. A key that is
 * present with the wrong type throws PanelFormatError with the path "record.key" and a problem
 * text. The required readers throw the "missing" text instead. integerValue converts unsigned,
 * signed and whole floating values that fit in qint64, and the int readers build on it.
 */
#include "panel/models/json_read.h"

#include <cmath>
#include <limits>

namespace veyra {

namespace {

QString expectedNumber() {
    return QStringLiteral("应为数字");
}
QString expectedBool() {
    return QStringLiteral("应为布尔值");
}
QString expectedList() {
    return QStringLiteral("应为列表");
}
QString expectedStringList() {
    return QStringLiteral("应为字符串列表");
}
QString missing() {
    return QStringLiteral("缺失");
}

}  // namespace

PanelFormatError panelFormatError(const QString& path, const QString& problem) {
    // The message is a fixed prefix, then the path, a space and the problem text.
    return PanelFormatError(QStringLiteral("面板数据格式错误：") + path + u' ' + problem);
}

Json toJsonOrNull(const std::optional<qint64>& value) {
    // An empty optional becomes JSON null, and a value becomes a JSON number.
    return value ? Json(*value) : Json(nullptr);
}

JsonRead::JsonRead(const Json& json, QString record) : m_json(json), m_record(std::move(record)) {
    // Construction throws on a non-object, so every JsonRead that exists wraps an object.
    if (!m_json.is_object()) {
        throw panelFormatError(m_record, expectedObject());
    }
}

QString JsonRead::expectedInteger() {
    return QStringLiteral("应为整数");
}
QString JsonRead::expectedString() {
    return QStringLiteral("应为字符串");
}
QString JsonRead::expectedObject() {
    return QStringLiteral("应为对象");
}

// For example, 5.0 gives 5 and 5.5 gives nothing. An unsigned value above the qint64 maximum, a
// string or a boolean also give nothing.
std::optional<qint64> JsonRead::integerValue(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) {
            return std::nullopt;
        }
        return static_cast<qint64>(number);
    }
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        // 2^63 is exactly representable; anything at or beyond it does not fit.
        constexpr double limit = 9223372036854775808.0;
        const double number = value.get<double>();
        if (std::isfinite(number) && std::trunc(number) == number && number >= -limit &&
            number < limit) {
            return static_cast<qint64>(number);
        }
    }
    return std::nullopt;
}

const Json* JsonRead::find(const char* key) const {
    const auto it = m_json.find(key);
    // Null is reported as absent, which is what lets every optional reader skip nulls.
    if (it == m_json.end() || it->is_null()) {
        return nullptr;
    }
    return &*it;
}

PanelFormatError JsonRead::error(const char* key, const QString& problem) const {
    return panelFormatError(m_record + u'.' + QString::fromUtf8(key), problem);
}

qint64 JsonRead::readInt(const char* key) const {
    const std::optional<qint64> value = readOptionalInt(key);
    if (!value) {
        throw error(key, missing());
    }
    return *value;
}

qint64 JsonRead::readInt(const char* key, qint64 fallback) const {
    return readOptionalInt(key).value_or(fallback);
}

std::optional<qint64> JsonRead::readOptionalInt(const char* key) const {
    const Json* value = find(key);
    if (!value) {
        return std::nullopt;
    }
    const std::optional<qint64> number = integerValue(*value);
    if (!number) {
        throw error(key, expectedInteger());
    }
    return number;
}

// Accepts integer and floating values alike. A boolean or string throws.
double JsonRead::readNumber(const char* key, double fallback) const {
    const Json* value = find(key);
    if (!value) {
        return fallback;
    }
    if (!value->is_number()) {
        throw error(key, expectedNumber());
    }
    return value->get<double>();
}

QString JsonRead::readString(const char* key) const {
    const std::optional<QString> value = readOptionalString(key);
    if (!value) {
        throw error(key, missing());
    }
    return *value;
}

QString JsonRead::readString(const char* key, const QString& fallback) const {
    return readOptionalString(key).value_or(fallback);
}

std::optional<QString> JsonRead::readOptionalString(const char* key) const {
    const Json* value = find(key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        throw error(key, expectedString());
    }
    return toQString(value->get_ref<const std::string&>());
}

bool JsonRead::readBool(const char* key, bool fallback) const {
    const Json* value = find(key);
    if (!value) {
        return fallback;
    }
    if (!value->is_boolean()) {
        throw error(key, expectedBool());
    }
    return value->get<bool>();
}

// Only the integer 1 is true, so 0, 2 or an absent key are false. A non-integer throws.
bool JsonRead::readFlag(const char* key) const {
    return readInt(key, 0) == 1;
}

// An absent or null list is empty, and a single non-string entry fails the whole list.
QStringList JsonRead::readStringList(const char* key) const {
    const Json* value = readOptionalArray(key);
    QStringList list;
    if (!value) {
        return list;
    }
    for (const Json& entry : *value) {
        if (!entry.is_string()) {
            throw error(key, expectedStringList());
        }
        list.append(toQString(entry.get_ref<const std::string&>()));
    }
    return list;
}

// Null returns nullptr like an absent key; any non-object value throws.
const Json* JsonRead::readOptionalObject(const char* key) const {
    const Json* value = find(key);
    if (value && !value->is_object()) {
        throw error(key, expectedObject());
    }
    return value;
}

const Json* JsonRead::readOptionalArray(const char* key) const {
    const Json* value = find(key);
    if (value && !value->is_array()) {
        throw error(key, expectedList());
    }
    return value;
}

}  // namespace veyra
