/*
 * Converts the theme and locale enums to and from the strings the preferences store keeps, and
 * maps an absent or unknown stored value to the system theme or the zh locale.
 */
#include "providers/app_enums.h"

namespace veyra {

using namespace Qt::StringLiterals;

QString themeModeName(ThemeMode mode) {
    switch (mode) {
        case ThemeMode::light:
            return u"light"_s;
        case ThemeMode::dark:
            return u"dark"_s;
        case ThemeMode::system:
            // This case breaks out rather than returning, so the fallback return below also covers
            // any value outside the enum.
            break;
    }
    return u"system"_s;
}

ThemeMode themeModeFromStored(const std::optional<QString>& stored) {
    if (stored == u"light"_s) {
        return ThemeMode::light;
    }
    if (stored == u"dark"_s) {
        return ThemeMode::dark;
    }
    return ThemeMode::system;
}

QString localeCode(AppLocale locale) {
    return locale == AppLocale::en ? u"en"_s : u"zh"_s;
}

AppLocale localeFromStored(const std::optional<QString>& stored) {
    return stored == u"en"_s ? AppLocale::en : AppLocale::zh;
}

}  // namespace veyra
