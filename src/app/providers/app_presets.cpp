/*
 * Builds the fixed list of application presets the rules screen offers, and the circle palette for
 * applications added by hand. The private preset helper turns string literals into an AppPreset,
 * and buildPresets lists the presets in display order. appPresets builds that list once into a
 * function-local static and returns it by reference from then on. toRoute turns a chosen preset
 * into an enabled proxy route.
 */
#include "providers/app_presets.h"

namespace veyra {

namespace {

// Every text argument is decoded as UTF-8. The domains keep the order they are given in.
AppPreset preset(const char* id, const char* name, const char* letter, quint32 color,
                 std::initializer_list<const char*> domains, const char* packageName) {
    AppPreset result;
    result.id = QString::fromUtf8(id);
    result.name = QString::fromUtf8(name);
    result.iconLetter = QString::fromUtf8(letter);
    result.color = color;
    for (const char* domain : domains) {
        result.domains.append(QString::fromUtf8(domain));
    }
    // A null packageName leaves the optional empty; the entry with id google is built this way.
    if (packageName) {
        result.packageName = QString::fromUtf8(packageName);
    }
    return result;
}

// Each service's main web, API and content-delivery domains, and its mobile app identifier.
QList<AppPreset> buildPresets() {
    // Only the ids tell entries apart. Letters and colours are not keys, and three letters repeat:
    // two T, two C and two G.
    return {
        preset("netflix", "Netflix", "N", 0xFFE50914,
               {"netflix.com", "netflix.net", "nflxvideo.net", "nflximg.net"},
               "com.netflix.mediaclient"),
        preset("disney", "Disney+", "D", 0xFF0063E5,
               {"disneyplus.com", "disney-plus.net", "bamgrid.com", "dssott.com"},
               "com.disney.disneyplus"),
        preset("chatgpt", "ChatGPT", "C", 0xFF10A37F,
               {"openai.com", "chatgpt.com", "oaistatic.com", "oaiusercontent.com"},
               "com.openai.chatgpt"),
        preset("youtube", "YouTube", "Y", 0xFFFF0000,
               {"youtube.com", "googlevideo.com", "ytimg.com", "youtu.be"},
               "com.google.android.youtube"),
        preset("tiktok", "TikTok", "T", 0xFF69C9D0, {"tiktok.com", "tiktokv.com", "tiktokcdn.com"},
               "com.zhiliaoapp.musically"),
        preset("spotify", "Spotify", "S", 0xFF1DB954, {"spotify.com", "scdn.co", "spotifycdn.com"},
               "com.spotify.music"),
        preset("telegram", "Telegram", "T", 0xFF2CA5E0, {"telegram.org", "t.me", "telegram.me"},
               "org.telegram.messenger"),
        preset("twitter", "X (Twitter)", "X", 0xFF1D9BF0, {"x.com", "twitter.com", "twimg.com"},
               "com.twitter.android"),
        preset("google", "Google", "G", 0xFF4285F4,
               {"google.com", "googleapis.com", "gstatic.com", "googleusercontent.com"}, nullptr),
        preset("github", "GitHub", "G", 0xFF24292F,
               {"github.com", "githubusercontent.com", "githubassets.com"}, "com.github.android"),
        preset("claude", "Claude AI", "C", 0xFFD97757, {"claude.ai", "anthropic.com"},
               "com.anthropic.claude"),
        preset("instagram", "Instagram", "I", 0xFFE1306C, {"instagram.com", "cdninstagram.com"},
               "com.instagram.android"),
    };
}

}  // namespace

AppRoute AppPreset::toRoute() const {
    AppRoute route;
    route.id = id;
    route.name = name;
    route.iconLetter = iconLetter;
    route.iconColor = color;
    route.domains = domains;
    // Every route made from a preset starts out proxied and enabled. The optional packageName is
    // copied as it stands, so it stays empty where the preset has none.
    route.action = AppRoute::actionProxy();
    route.enabled = true;
    route.packageName = packageName;
    return route;
}

const QList<AppPreset>& appPresets() {
    // Built on the first call only. Later calls return the same list, so references callers keep
    // stay valid until the program ends.
    static const QList<AppPreset> presets = buildPresets();
    return presets;
}

const QList<quint32>& customAppPalette() {
    // Eight entries, so a caller that cycles through them goes from index 7 back to 0.
    static const QList<quint32> palette = {0xFF6366F1, 0xFF0EA5E9, 0xFF10B981, 0xFFF59E0B,
                                           0xFFEF4444, 0xFF8B5CF6, 0xFFEC4899, 0xFF14B8A6};
    return palette;
}

}  // namespace veyra
