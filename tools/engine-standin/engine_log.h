#pragma once

#include <QElapsedTimer>
#include <QString>

#include <cstdio>

namespace standin {

enum class LogLevel { Trace, Debug, Info, Warn, Error, Fatal, Panic };

// Writes log lines the way the engine lays them out on its standard error: a coloured level
// word, then either "[SSSS]" seconds since start or a full local timestamp in front.
class EngineLog {
public:
    EngineLog();

    void setColoured(bool coloured) { m_coloured = coloured; }
    void setTimestamped(bool timestamped) { m_timestamped = timestamped; }
    void setMinimumLevel(LogLevel level) { m_minimumLevel = level; }
    // Lines below FATAL go to this file instead of standard error.
    bool setOutputFile(const QString& path);

    void info(const QString& message) { write(LogLevel::Info, message); }
    void warn(const QString& message) { write(LogLevel::Warn, message); }
    void error(const QString& message) { write(LogLevel::Error, message); }
    void fatal(const QString& message) { write(LogLevel::Fatal, message); }
    void write(LogLevel level, const QString& message);

    // Parses a "log.level" value; an empty text means trace, as with the engine.
    static bool parseLevel(const QString& text, LogLevel* level);
    // Seconds as the engine prints them in its started line (two-digit fraction, unpadded).
    static QString engineSeconds(qint64 milliseconds);

private:
    QString levelWord(LogLevel level) const;
    QString prefix(LogLevel level) const;

    QElapsedTimer m_sinceStart;
    bool m_coloured = true;
    bool m_timestamped = false;
    LogLevel m_minimumLevel = LogLevel::Trace;
    std::FILE* m_outputFile = nullptr;
};

}  // namespace standin
