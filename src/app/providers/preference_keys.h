#pragma once

#include <QLatin1StringView>

namespace veyra::preference_keys {

// Settings kept in the preferences store by the setting holders.
inline constexpr QLatin1StringView lanProxy{"nimbo_lan_proxy"};
inline constexpr QLatin1StringView tunMode{"nimbo_tun_mode"};
inline constexpr QLatin1StringView themeMode{"nimbo_theme_mode"};
inline constexpr QLatin1StringView locale{"nimbo_locale"};
inline constexpr QLatin1StringView lastServerId{"nimbo_last_server_id"};
inline constexpr QLatin1StringView directRules{"nimbo_direct_rules"};
inline constexpr QLatin1StringView proxyRules{"nimbo_proxy_rules"};
// One compact JSON text per route.
inline constexpr QLatin1StringView appRoutes{"nimbo_app_routes"};
// The read TG notices, one decimal id per entry.
inline constexpr QLatin1StringView tgNoticeReadIds{"tg_notice_read_ids"};

}  // namespace veyra::preference_keys
