#include "services/tunnel/engine_log_lines.h"

#include <QRegularExpression>

namespace veyra {

QString stripTerminalColours(const QString& line) {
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
    return line.contains(u"sing-box started") || line.contains(u"inbound/started") ||
           line.contains(u"\"started\"") || (line.contains(u"started") && line.contains(u"mixed"));
}

}  // namespace veyra
