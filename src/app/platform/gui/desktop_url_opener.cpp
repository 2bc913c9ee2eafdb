/*
 * Filters addresses by scheme before handing them to QDesktopServices. openDirectory bypasses the
 * filter, because its file address is built here from a local path.
 */
#include "platform/gui/desktop_url_opener.h"

#include <QDebug>
#include <QDesktopServices>

#include <array>

namespace veyra {

bool DesktopUrlOpener::isOpenable(const QUrl& url) {
    static constexpr std::array<QLatin1StringView, 8> kAllowedSchemes{
        QLatin1StringView("https"),  QLatin1StringView("http"),    QLatin1StringView("mailto"),
        QLatin1StringView("tg"),     QLatin1StringView("alipays"), QLatin1StringView("alipay"),
        QLatin1StringView("weixin"), QLatin1StringView("wechat")};
    if (!url.isValid() || url.isRelative()) {
        return false;
    }
    // Schemes are compared lower-cased, so "HTTPS" passes. Any scheme not in the list, such as
    // "file", is refused.
    const QString scheme = url.scheme().toLower();
    for (const QLatin1StringView allowed : kAllowedSchemes) {
        if (scheme == allowed) {
            return true;
        }
    }
    return false;
}

bool DesktopUrlOpener::open(const QUrl& url) {
    if (!isOpenable(url)) {
        // The scheme only: the rest of the address may carry a token.
        qWarning().noquote() << QStringLiteral("[url] refused to open an address with scheme \"") +
                                    url.scheme().left(32) + u'"';
        return false;
    }
    return QDesktopServices::openUrl(url);
}

bool DesktopUrlOpener::openDirectory(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace veyra
