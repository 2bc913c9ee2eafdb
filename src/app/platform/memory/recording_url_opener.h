#pragma once

#include "platform/url_opener.h"

#include <QList>
#include <QStringList>

namespace veyra {

// Records every address it is asked to open and answers with a settable result.
class RecordingUrlOpener : public UrlOpener {
public:
    bool open(const QUrl& url) override;
    bool openDirectory(const QString& path) override;

    void setResult(bool opens) { m_result = opens; }
    const QList<QUrl>& opened() const { return m_opened; }
    const QStringList& openedDirectories() const { return m_directories; }

private:
    QList<QUrl> m_opened;
    QStringList m_directories;
    bool m_result = true;
};

}  // namespace veyra
