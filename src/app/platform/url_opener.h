#pragma once

#include <QUrl>

namespace veyra {

// Opens an address in the user's default handler (browser, mail client).
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when no handler could be started.
    virtual bool open(const QUrl& url) = 0;
};

}  // namespace veyra
