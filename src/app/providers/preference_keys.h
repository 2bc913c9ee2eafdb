#pragma once

#include <QLatin1StringView>

namespace veyra::preference_keys {

// Settings kept in the preferences store by the setting holders.
inline constexpr QLatin1StringView lanProxy{"nimbo_lan_proxy"};
inline constexpr QLatin1StringView tunMode{"nimbo_tun_mode"};
inline constexpr QLatin1StringView themeMode{"nimbo_theme_mode"};
inline constexpr QLatin1StringView locale{"nimbo_locale"};
inline constexpr QLatin1StringView lastServerId{"nimbo_last_server_id"};

}  // namespace veyra::preference_keys
