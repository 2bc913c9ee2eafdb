/*
 * Both methods record their argument and return the same settable result, so an open that reports
 * failure is still recorded.
 */
#include "platform/memory/recording_url_opener.h"

namespace veyra {

bool RecordingUrlOpener::open(const QUrl& url) {
    m_opened.append(url);
    return m_result;
}

bool RecordingUrlOpener::openDirectory(const QString& path) {
    m_directories.append(path);
    return m_result;
}

}  // namespace veyra
