#pragma once

#include "platform/url_opener.h"

namespace veyra {

// Opens addresses with the desktop's default handlers. Addresses come from servers, so only web
// pages, mail, Telegram and the payment apps that payment pages start are handed over (https,
// http, mailto, tg, alipays, alipay, weixin, wechat); anything else (a local file, a script,
// another app's handler) is refused with one console line.
class DesktopUrlOpener : public UrlOpener {
public:
    bool open(const QUrl& url) override;
    bool openDirectory(const QString& path) override;

    static bool isOpenable(const QUrl& url);
};

}  // namespace veyra
