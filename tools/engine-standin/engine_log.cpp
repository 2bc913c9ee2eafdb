/*
 * Formats and writes log lines: write() drops lines below the minimum level, builds a prefix of
 * either a coloured level word with padded seconds since construction or a zone offset, local time
 * and level word, and flushes each line at once. With an output file set, lines below FATAL go
 * there without colour, while FATAL and PANIC stay on standard error. parseLevel and engineSeconds
 * are stateless helpers for reading settings and printing the started line.
 */
#include "engine_log.h"

#include <QDateTime>
#include <QFile>

namespace standin {

EngineLog::EngineLog() {
    m_sinceStart.start();
}

bool EngineLog::setOutputFile(const QString& path) {
    // Append mode keeps earlier runs' lines; on failure the pointer stays null and lines keep
    // going to standard error.
    m_outputFile = std::fopen(QFile::encodeName(path).constData(), "a");
    return m_outputFile != nullptr;
}

void EngineLog::write(LogLevel level, const QString& message) {
    if (level < m_minimumLevel) {
        return;
    }
    const QByteArray line = (prefix(level) + message + u'\n').toUtf8();
    std::FILE* target =
        (m_outputFile != nullptr && level < LogLevel::Fatal) ? m_outputFile : stderr;
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), target);
    // Flushing per line lets a reader of the pipe or file see each line as soon as it is written.
    std::fflush(target);
}

QString EngineLog::levelWord(LogLevel level) const {
    struct Word {
        const char* text;
        const char* colour;
    };
    static constexpr Word kWords[] = {
        {"TRACE", "37"}, {"DEBUG", "37"}, {"INFO", "36"},  {"WARN", "33"},
        {"ERROR", "31"}, {"FATAL", "31"}, {"PANIC", "31"},
    };
    // The table follows the enum's order, so the level's integer value indexes it directly.
    const Word& word = kWords[static_cast<int>(level)];
    const QString text = QString::fromLatin1(word.text);
    // A log file never gets colour codes.
    if (!m_coloured || m_outputFile != nullptr) {
        return text;
    }
    return QStringLiteral("\x1b[") + QLatin1String(word.colour) + u'm' + text +
           QStringLiteral("\x1b[0m");
}

QString EngineLog::prefix(LogLevel level) const {
    if (m_timestamped) {
        const QDateTime now = QDateTime::currentDateTime();
        // The offset is in whole minutes; UTC-3:30 gives -210, written as "-0330".
        const int offsetMinutes = now.offsetFromUtc() / 60;
        const QChar sign = offsetMinutes < 0 ? u'-' : u'+';
        const QString zone = sign + QStringLiteral("%1%2")
                                        .arg(qAbs(offsetMinutes) / 60, 2, 10, QLatin1Char('0'))
                                        .arg(qAbs(offsetMinutes) % 60, 2, 10, QLatin1Char('0'));
        return zone + u' ' + now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u' ' +
               levelWord(level) + u' ';
    }
    // Seconds are padded to four digits, so 75 s gives "[0075]".
    const qint64 seconds = m_sinceStart.elapsed() / 1000;
    return levelWord(level) + u'[' + QStringLiteral("%1").arg(seconds, 4, 10, QLatin1Char('0')) +
           QStringLiteral("] ");
}

bool EngineLog::parseLevel(const QString& text, LogLevel* level) {
    // First match wins and the compare is exact, so "INFO" in capitals is rejected.
    static const std::pair<const char*, LogLevel> kLevels[] = {
        {"", LogLevel::Trace},      {"trace", LogLevel::Trace}, {"debug", LogLevel::Debug},
        {"info", LogLevel::Info},   {"warn", LogLevel::Warn},   {"warning", LogLevel::Warn},
        {"error", LogLevel::Error}, {"fatal", LogLevel::Fatal}, {"panic", LogLevel::Panic},
    };
    for (const auto& [name, value] : kLevels) {
        if (text == QLatin1String(name)) {
            *level = value;
            return true;
        }
    }
    return false;
}

QString EngineLog::engineSeconds(qint64 milliseconds) {
    // The engine prints whole seconds, a dot, then hundredths mod 100 and hundredths mod 10
    // without padding, so 0.05 s comes out as "0.55". Clients match the line's prefix only.
    const qint64 hundredths = milliseconds / 10;
    return QString::number(hundredths / 100) + u'.' + QString::number(hundredths % 100) +
           QString::number(hundredths % 10);
}

}  // namespace standin
