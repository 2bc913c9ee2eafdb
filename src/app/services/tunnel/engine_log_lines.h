#pragma once

#include <QString>

namespace veyra {

// Removes terminal escape sequences (the engine colours its level words) so that a line is
// logged, kept and shown as plain text.
QString stripTerminalColours(const QString& line);

// Whether a log line says the engine is up: "sing-box started", "inbound/started", the word
// started in double quotes, or both "started" and "mixed". Case-sensitive.
bool isEngineStartMarker(const QString& line);

}  // namespace veyra
