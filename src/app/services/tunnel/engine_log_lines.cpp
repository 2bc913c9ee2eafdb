/*
 * Classifies single engine log lines: it strips terminal colour codes, spots a line announcing the
 * engine is up, and reads the leading level word. isSevereEngineLine builds on engineLogLevel.
 * That function expects a line already passed through stripTerminalColours, because a colour code
 * before the level word stops the anchored match.
 */
#include "services/tunnel/engine_log_lines.h"

#include <QRegularExpression>

#include <array>
#include <utility>

namespace veyra {

QString stripTerminalColours(const QString& line) {
    // Fast path: a line with no ESC character is returned without running the expression.
    if (!line.contains(QChar(0x1b))) {
        return line;
    }
    // CSI sequences ("ESC [ ... letter"), which carry the colours, and any other two-byte escape.
    static const QRegularExpression escapes(QStringLiteral("\\x1b(\\[[0-?]*[ -/]*[@-~]|[@-_])"));
    QString plain = line;
    plain.remove(escapes);
    return plain;
}

bool isEngineStartMarker(const QString& line) {
    // Every test is case-sensitive. The last one needs both words anywhere in the line, in any
    // order.
    return line.contains(u"sing-box started") || line.contains(u"inbound/started") ||
           line.contains(u"\"started\"") || (line.contains(u"started") && line.contains(u"mixed"));
}

std::optional<EngineLogLevel> engineLogLevel(const QString& line) {
    // An optional timestamp, then the level word, then "[" or a space.
    static const QRegularExpression levelWord(
        QStringLiteral("^(?:[+-]\\d{4} \\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}(?:\\.\\d+)? )?"
                       "(TRACE|DEBUG|INFO|WARN|ERROR|FATAL|PANIC)(?:\\[| |$)"));
    static const std::array<std::pair<QLatin1StringView, EngineLogLevel>, 7> levels = {{
        {QLatin1StringView("TRACE"), EngineLogLevel::trace},
        {QLatin1StringView("DEBUG"), EngineLogLevel::debug},
        {QLatin1StringView("INFO"), EngineLogLevel::info},
        {QLatin1StringView("WARN"), EngineLogLevel::warn},
        {QLatin1StringView("ERROR"), EngineLogLevel::error},
        {QLatin1StringView("FATAL"), EngineLogLevel::fatal},
        {QLatin1StringView("PANIC"), EngineLogLevel::panic},
    }};
    const QRegularExpressionMatch match = levelWord.match(line);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QStringView word = match.capturedView(1);
    for (const auto& [name, level] : levels) {
        if (word == name) {
            return level;
        }
    }
    return std::nullopt;
}

bool isSevereEngineLine(const QString& line) {
    const std::optional<EngineLogLevel> level = engineLogLevel(line);
    // Relies on the enum's mildest-first order: warn, error, fatal and panic count. A line with no
    // level word never does.
    return level && *level >= EngineLogLevel::warn;
}

}  // namespace veyra
