#pragma once

#include <QString>
#include <QUrl>

namespace veyra {

// Opens an address in the user's default handler (browser, mail client).
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when no handler could be started.
    virtual bool open(const QUrl& url) = 0;
    // Shows one of the app's own directories in the file manager. Kept apart from open(), which
    // never takes a local address: those may come from outside.
    virtual bool openDirectory(const QString& path) = 0;
};

}  // namespace veyra
