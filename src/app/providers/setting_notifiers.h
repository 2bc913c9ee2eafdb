#pragma once

#include "platform/preferences_store.h"
#include "providers/app_enums.h"
#include "providers/notifier.h"

#include <QString>

#include <memory>
#include <optional>

namespace veyra {

// Persisted switches. Each holder starts from the stored value and, on every change, replaces
// its state first (so watchers update at once) and then writes the store. Without a store the
// holders keep their defaults and write nothing.

class BoolSettingNotifier : public Notifier<bool> {
public:
    // The stored bool under key; false when absent.
    BoolSettingNotifier(std::shared_ptr<PreferencesStore> preferences, QString key);

    void setValue(bool value);

private:
    std::shared_ptr<PreferencesStore> m_preferences;
    QString m_key;
};

class ThemeModeNotifier : public Notifier<ThemeMode> {
public:
    explicit ThemeModeNotifier(std::shared_ptr<PreferencesStore> preferences);

    void set(ThemeMode mode);

private:
    std::shared_ptr<PreferencesStore> m_preferences;
};

class LocaleNotifier : public Notifier<AppLocale> {
public:
    explicit LocaleNotifier(std::shared_ptr<PreferencesStore> preferences);

    void set(AppLocale locale);

private:
    std::shared_ptr<PreferencesStore> m_preferences;
};

// The id of the node last connected to, or none.
class LastServerIdNotifier : public Notifier<std::optional<qint64>> {
public:
    explicit LastServerIdNotifier(std::shared_ptr<PreferencesStore> preferences);

    void set(qint64 serverId);

private:
    std::shared_ptr<PreferencesStore> m_preferences;
};

}  // namespace veyra
