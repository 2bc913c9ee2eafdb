#pragma once

#include "platform/url_opener.h"

#include <QList>

namespace veyra {

// Records every address it is asked to open and answers with a settable result.
class RecordingUrlOpener : public UrlOpener {
public:
    bool open(const QUrl& url) override;

    void setResult(bool opens) { m_result = opens; }
    const QList<QUrl>& opened() const { return m_opened; }

private:
    QList<QUrl> m_opened;
    bool m_result = true;
};

}  // namespace veyra
