#pragma once

#include "platform/preferences_store.h"

#include <QMap>
#include <QStringList>

#include <variant>

namespace veyra {

// Preferences held in memory, with each value's type kept. setFailing makes every call throw,
// for code that must cope with a store it cannot reach.
class MemoryPreferencesStore : public PreferencesStore {
public:
    using Value = std::variant<bool, qint64, QString, QStringList>;

    bool contains(const QString& key) const override;
    std::optional<bool> getBool(const QString& key) const override;
    std::optional<qint64> getInt(const QString& key) const override;
    std::optional<QString> getString(const QString& key) const override;
    std::optional<QStringList> getStringList(const QString& key) const override;

    void setBool(const QString& key, bool value) override;
    void setInt(const QString& key, qint64 value) override;
    void setString(const QString& key, const QString& value) override;
    void setStringList(const QString& key, const QStringList& value) override;
    void remove(const QString& key) override;

    void setFailing(bool failing) { m_failing = failing; }
    QStringList keys() const { return m_values.keys(); }
    const QMap<QString, Value>& values() const { return m_values; }

private:
    template <typename T>
    std::optional<T> get(const QString& key) const;
    void set(const QString& key, Value value);
    void throwIfFailing() const;

    QMap<QString, Value> m_values;
    bool m_failing = false;
};

}  // namespace veyra
