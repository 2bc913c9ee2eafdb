#pragma once

#include "platform/preferences_store.h"

#include <QSettings>

namespace veyra {

// Preferences in an ini file in the user's configuration directory. An ini file keeps only
// text, so every value is stored with its type ("bool:true", "int:42", "string:…",
// "list:[…]") and reads back as exactly what was written, also after a restart.
class QSettingsPreferencesStore : public PreferencesStore {
public:
    // The user's file: <config dir>/Veyra/veyra.ini.
    QSettingsPreferencesStore();
    explicit QSettingsPreferencesStore(const QString& filePath);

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

    QString filePath() const { return m_settings.fileName(); }

private:
    // The stored text after "tag:", or nothing when the key is absent or holds another type.
    std::optional<QString> payload(const QString& key, QStringView tag) const;
    void store(const QString& key, QStringView tag, const QString& payload);
    void save();

    QSettings m_settings;
};

}  // namespace veyra
