/*
 * Keeps each preference as a variant in a QMap. Every typed getter goes through one template
 * get(), and every typed setter goes through one set(). Each call checks the failing flag before
 * touching the map, so with it set, nothing is read or changed.
 */
#include "platform/memory/memory_preferences_store.h"

#include "core/error.h"

namespace veyra {

bool MemoryPreferencesStore::contains(const QString& key) const {
    throwIfFailing();
    return m_values.contains(key);
}

std::optional<bool> MemoryPreferencesStore::getBool(const QString& key) const {
    return get<bool>(key);
}

std::optional<qint64> MemoryPreferencesStore::getInt(const QString& key) const {
    return get<qint64>(key);
}

std::optional<QString> MemoryPreferencesStore::getString(const QString& key) const {
    return get<QString>(key);
}

std::optional<QStringList> MemoryPreferencesStore::getStringList(const QString& key) const {
    return get<QStringList>(key);
}

void MemoryPreferencesStore::setBool(const QString& key, bool value) {
    set(key, value);
}

void MemoryPreferencesStore::setInt(const QString& key, qint64 value) {
    set(key, value);
}

void MemoryPreferencesStore::setString(const QString& key, const QString& value) {
    set(key, value);
}

void MemoryPreferencesStore::setStringList(const QString& key, const QStringList& value) {
    set(key, value);
}

void MemoryPreferencesStore::remove(const QString& key) {
    throwIfFailing();
    m_values.remove(key);
}

// A key stored with another type reads as absent. For example, after setInt("k", 5), getBool("k")
// returns nullopt rather than true, while contains("k") still returns true.
template <typename T>
std::optional<T> MemoryPreferencesStore::get(const QString& key) const {
    throwIfFailing();
    const auto found = m_values.constFind(key);
    if (found == m_values.constEnd()) {
        return std::nullopt;
    }
    if (const T* value = std::get_if<T>(&found.value())) {
        return *value;
    }
    return std::nullopt;
}

void MemoryPreferencesStore::set(const QString& key, Value value) {
    throwIfFailing();
    // insert replaces any existing value, even one of another type, so setString after setInt
    // changes the key's type.
    m_values.insert(key, std::move(value));
}

void MemoryPreferencesStore::throwIfFailing() const {
    if (m_failing) {
        throw AppError(QStringLiteral("偏好设置不可用"));
    }
}

}  // namespace veyra
