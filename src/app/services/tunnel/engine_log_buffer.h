#pragma once

#include <QString>
#include <QStringList>

namespace veyra {

// The engine's most recent non-blank log lines, oldest first, for the error texts and the error
// banner.
class EngineLogBuffer {
public:
    static constexpr int kCapacity = 50;

    void clear();
    // Keeps the line as given; drops the oldest once more than kCapacity are held.
    void append(const QString& line);
    const QStringList& lines() const { return m_lines; }

    // The last count lines joined with a line break (fewer when fewer are held).
    QString lastLines(int count) const;
    // What to show when the engine ended: the last three lines that look like a failure, or
    // the last three lines when none does.
    QString exitExcerpt() const;

private:
    static bool looksLikeFailure(const QString& line);
    static QString joinTail(const QStringList& lines, int count);

    QStringList m_lines;
};

}  // namespace veyra
