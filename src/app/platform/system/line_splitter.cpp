/*
 * Keeps unfinished input in m_pending between feed() calls, so a line split across chunks is
 * joined before it is decoded.
 */
#include "platform/system/line_splitter.h"

namespace veyra {

QStringList LineSplitter::feed(const QByteArray& data) {
    m_pending += data;
    QStringList lines;
    qsizetype start = 0;
    // Example: feeding "ab\ncd" returns "ab" and keeps "cd" pending until a later "\n" or
    // finish().
    for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n', start)) {
        lines.append(decode(m_pending.mid(start, end - start)));
        start = end + 1;
    }
    m_pending.remove(0, start);
    return lines;
}

QStringList LineSplitter::finish() {
    if (m_pending.isEmpty()) {
        return {};
    }
    const QString last = decode(m_pending);
    m_pending.clear();
    return {last};
}

QString LineSplitter::decode(QByteArray line) {
    if (line.endsWith('\r')) {
        line.chop(1);
    }
    return QString::fromUtf8(line);
}

}  // namespace veyra
