/*
 * Backs four persisted settings with notifiers: a bool under a key the caller chooses, the theme
 * mode, the locale and the last server id. Each constructor reads its value through readSetting,
 * which turns a missing store or an AppError into nullopt. Each setter sets the state before
 * writeSetting stores it, so after a refused write, memory and the store differ until a later
 * write succeeds.
 */
#include "providers/setting_notifiers.h"

#include "core/error.h"
#include "providers/preference_keys.h"

#include <QDebug>

#include <utility>

namespace veyra {

namespace {

// Reads one setting; an unreachable store counts as an absent value.
template <typename T, typename Read>
std::optional<T> readSetting(const std::shared_ptr<PreferencesStore>& preferences, Read read) {
    if (!preferences) {
        return std::nullopt;
    }
    try {
        // Whatever read returns is converted into std::optional<T>.
        return read(*preferences);
    } catch (const AppError&) {
        return std::nullopt;
    }
}

// Writes one setting. The new state already stands; a store that refuses the write is reported
// on the console (the key only, never the value) and not retried.
template <typename Write>
void writeSetting(const std::shared_ptr<PreferencesStore>& preferences, const QString& key,
                  Write write) {
    if (!preferences) {
        return;
    }
    try {
        write(*preferences);
    } catch (const AppError& error) {
        qWarning().noquote() << QStringLiteral("[settings] cannot store ") + key +
                                    QStringLiteral(": ") + error.message();
    }
}

}  // namespace

BoolSettingNotifier::BoolSettingNotifier(std::shared_ptr<PreferencesStore> preferences, QString key)
    : Notifier(
          readSetting<bool>(preferences,
                            [&key](const PreferencesStore& store) { return store.getBool(key); })
              .value_or(false))
    , m_preferences(std::move(preferences))
    , m_key(std::move(key)) {}

void BoolSettingNotifier::setValue(bool value) {
    setState(value);
    // The lambda captures this so it can read m_key at call time; value is captured by copy.
    writeSetting(m_preferences, m_key,
                 [this, value](PreferencesStore& store) { store.setBool(m_key, value); });
}

ThemeModeNotifier::ThemeModeNotifier(std::shared_ptr<PreferencesStore> preferences)
    : Notifier(themeModeFromStored(readSetting<QString>(preferences,
                                                        [](const PreferencesStore& store) {
                                                            return store.getString(
                                                                preference_keys::themeMode);
                                                        })))
    , m_preferences(std::move(preferences)) {}

void ThemeModeNotifier::set(ThemeMode mode) {
    setState(mode);
    writeSetting(m_preferences, preference_keys::themeMode, [mode](PreferencesStore& store) {
        store.setString(preference_keys::themeMode, themeModeName(mode));
    });
}

LocaleNotifier::LocaleNotifier(std::shared_ptr<PreferencesStore> preferences)
    : Notifier(localeFromStored(readSetting<QString>(
          preferences,
          [](const PreferencesStore& store) { return store.getString(preference_keys::locale); })))
    , m_preferences(std::move(preferences)) {}

void LocaleNotifier::set(AppLocale locale) {
    setState(locale);
    writeSetting(m_preferences, preference_keys::locale, [locale](PreferencesStore& store) {
        store.setString(preference_keys::locale, localeCode(locale));
    });
}

LastServerIdNotifier::LastServerIdNotifier(std::shared_ptr<PreferencesStore> preferences)
    : Notifier(readSetting<qint64>(preferences,
                                   [](const PreferencesStore& store) {
                                       return store.getInt(preference_keys::lastServerId);
                                   }))
    , m_preferences(std::move(preferences)) {}

void LastServerIdNotifier::set(qint64 serverId) {
    setState(serverId);
    // The write happens on every call, even when the id equals the current state.
    writeSetting(m_preferences, preference_keys::lastServerId, [serverId](PreferencesStore& store) {
        store.setInt(preference_keys::lastServerId, serverId);
    });
}

}  // namespace veyra
