#pragma once

// The tunnel's own vocabulary, handed on to the screens with the settings enums below.
#include "services/tunnel/tunnel_types.h"

#include <QString>

#include <optional>

namespace veyra {

// The app's appearance: follow the system, or a fixed light or dark theme.
enum class ThemeMode { system, light, dark };

// The language of the user interface.
enum class AppLocale { zh, en };

// "system", "light" or "dark", as the preferences store keeps it.
QString themeModeName(ThemeMode mode);
// Light or dark only for exactly "light" or "dark"; anything else follows the system.
ThemeMode themeModeFromStored(const std::optional<QString>& stored);

// The language code: "zh" or "en".
QString localeCode(AppLocale locale);
// English only for exactly "en"; anything else is Chinese.
AppLocale localeFromStored(const std::optional<QString>& stored);

}  // namespace veyra
