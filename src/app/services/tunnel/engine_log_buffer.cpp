/*
 * Keeps a bounded window of engine log lines and turns its tail into short texts for error
 * messages. append trims from the front, so lastLines and exitExcerpt always work on at most
 * kCapacity lines, oldest first.
 */
#include "services/tunnel/engine_log_buffer.h"

#include <array>

namespace veyra {

void EngineLogBuffer::clear() {
    m_lines.clear();
}

void EngineLogBuffer::append(const QString& line) {
    m_lines.append(line);
    // With a capacity of 50, appending the 51st line drops the first.
    while (m_lines.size() > kCapacity) {
        m_lines.removeFirst();
    }
}

QString EngineLogBuffer::lastLines(int count) const {
    return joinTail(m_lines, count);
}

QString EngineLogBuffer::exitExcerpt() const {
    QStringList failures;
    for (const QString& line : m_lines) {
        if (looksLikeFailure(line)) {
            failures.append(line);
        }
    }
    // Falls back to the plain tail, so an exit with no recognisable failure word still shows
    // something.
    return joinTail(failures.isEmpty() ? m_lines : failures, 3);
}

bool EngineLogBuffer::looksLikeFailure(const QString& line) {
    // These are matched as substrings of the lower-cased line, so "Failed", "ERROR" and "errors"
    // all count.
    static const std::array<QLatin1String, 5> words = {
        QLatin1String("error"), QLatin1String("fatal"), QLatin1String("failed"),
        QLatin1String("invalid"), QLatin1String("unknown")};
    const QString lower = line.toLower();
    for (const QLatin1String& word : words) {
        if (lower.contains(word)) {
            return true;
        }
    }
    return false;
}

QString EngineLogBuffer::joinTail(const QStringList& lines, int count) {
    // Clamped at 0. For example, 2 held lines with count 3 give start 0, and both lines are
    // returned.
    const qsizetype start = std::max<qsizetype>(0, lines.size() - count);
    return lines.mid(start).join(QLatin1Char('\n'));
}

}  // namespace veyra
