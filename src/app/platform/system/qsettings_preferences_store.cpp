/*
 * Stores typed preferences in a QSettings ini file by putting a type tag and a colon in front of
 * each value, and reads a value back only when its tag matches the type asked for. Each setter
 * goes through store(), which writes "tag:payload" and then calls save(); save() syncs to disk at
 * once and throws AppError when the sync reports an error, and remove() syncs the same way. Each
 * getter goes through payload(), which strips the tag or returns nothing, and then parses the
 * rest. Bools are the exact words true and false, integers are read with toLongLong, and lists are
 * a compact JSON array of strings.
 */
#include "platform/system/qsettings_preferences_store.h"

#include "core/error.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace veyra {
namespace {

constexpr QStringView kBoolTag = u"bool";
constexpr QStringView kIntTag = u"int";
constexpr QStringView kStringTag = u"string";
constexpr QStringView kListTag = u"list";

}  // namespace

QSettingsPreferencesStore::QSettingsPreferencesStore()
    : m_settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Veyra"),
                 QStringLiteral("veyra")) {}

QSettingsPreferencesStore::QSettingsPreferencesStore(const QString& filePath)
    : m_settings(filePath, QSettings::IniFormat) {}

bool QSettingsPreferencesStore::contains(const QString& key) const {
    return m_settings.contains(key);
}

std::optional<bool> QSettingsPreferencesStore::getBool(const QString& key) const {
    // A key stored as another type, such as "int:1", gives nothing here, and so does any payload
    // other than the exact lowercase words.
    const auto text = payload(key, kBoolTag);
    if (text == u"true") {
        return true;
    }
    if (text == u"false") {
        return false;
    }
    return std::nullopt;
}

std::optional<qint64> QSettingsPreferencesStore::getInt(const QString& key) const {
    const auto text = payload(key, kIntTag);
    if (!text) {
        return std::nullopt;
    }
    bool ok = false;
    // toLongLong rejects text that is not a whole base-10 number or lies outside the qint64 range,
    // so such a value reads as nothing rather than as a clamped number.
    const qint64 value = text->toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<QString> QSettingsPreferencesStore::getString(const QString& key) const {
    return payload(key, kStringTag);
}

std::optional<QStringList> QSettingsPreferencesStore::getStringList(const QString& key) const {
    const auto text = payload(key, kListTag);
    if (!text) {
        return std::nullopt;
    }
    // Malformed JSON, a value that is not an array, or any element that is not a string fails the
    // whole read rather than giving part of the list; "list:[]" gives an empty list, which is
    // different from nothing.
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    if (!document.isArray()) {
        return std::nullopt;
    }
    QStringList list;
    for (const QJsonValue& element : document.array()) {
        if (!element.isString()) {
            return std::nullopt;
        }
        list.append(element.toString());
    }
    return list;
}

void QSettingsPreferencesStore::setBool(const QString& key, bool value) {
    store(key, kBoolTag, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void QSettingsPreferencesStore::setInt(const QString& key, qint64 value) {
    store(key, kIntTag, QString::number(value));
}

void QSettingsPreferencesStore::setString(const QString& key, const QString& value) {
    store(key, kStringTag, value);
}

void QSettingsPreferencesStore::setStringList(const QString& key, const QStringList& value) {
    const QJsonDocument document(QJsonArray::fromStringList(value));
    store(key, kListTag, QString::fromUtf8(document.toJson(QJsonDocument::Compact)));
}

void QSettingsPreferencesStore::remove(const QString& key) {
    m_settings.remove(key);
    save();
}

std::optional<QString> QSettingsPreferencesStore::payload(const QString& key,
                                                          QStringView tag) const {
    const QVariant stored = m_settings.value(key);
    // Only a value that comes back as a string counts; a value QSettings returns as another type,
    // such as a list, is treated as absent.
    if (stored.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    const QString text = stored.toString();
    // The tag must be followed by a colon, so "intx:5" is not an int; "string:" passes (size 7 > 6
    // and a colon at index 6) and gives an empty string.
    if (!text.startsWith(tag) || text.size() <= tag.size() || text.at(tag.size()) != u':') {
        return std::nullopt;
    }
    return text.mid(tag.size() + 1);
}

void QSettingsPreferencesStore::store(const QString& key, QStringView tag, const QString& payload) {
    // The value is written and synced in the same call, so a failure to save shows up as an
    // exception from the setter that caused it.
    m_settings.setValue(key, QString(tag % u':' % payload));
    save();
}

void QSettingsPreferencesStore::save() {
    m_settings.sync();
    // status() is read after sync(), so a failed write to disk becomes an AppError for the caller
    // instead of being lost.
    if (m_settings.status() != QSettings::NoError) {
        throw AppError(QStringLiteral("无法保存偏好设置"));
    }
}

}  // namespace veyra
