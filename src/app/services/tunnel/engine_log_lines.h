#pragma once

#include <QString>

#include <optional>

namespace veyra {

// The engine's log levels, mildest first.
enum class EngineLogLevel { trace, debug, info, warn, error, fatal, panic };

// Removes terminal escape sequences (the engine colours its level words) so that a line is
// logged, kept and shown as plain text.
QString stripTerminalColours(const QString& line);

// Whether a log line says the engine is up: "sing-box started", "inbound/started", the word
// started in double quotes, or both "started" and "mixed". Case-sensitive.
bool isEngineStartMarker(const QString& line);

// The level word of a colour-free engine line, in either of the engine's layouts
// ("LEVEL[SSSS] message" or "-0700 2006-01-02 15:04:05 LEVEL message"); none when it has none.
std::optional<EngineLogLevel> engineLogLevel(const QString& line);

// A warning or worse.
bool isSevereEngineLine(const QString& line);

}  // namespace veyra
