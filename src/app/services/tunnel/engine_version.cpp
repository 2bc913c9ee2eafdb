/*
 * Reads the engine's version from the output of its version command, and turns a version older
 * than supported into a warning line for error details.
 */
#include "services/tunnel/engine_version.h"

#include <QRegularExpression>

namespace veyra {

std::optional<QVersionNumber> parseEngineVersion(const QString& output) {
    // Only the first line is read, so later build details do not matter. A version part of
    // "v1.11.4" yields 1.11.4.
    const QString firstLine = output.section(QLatin1Char('\n'), 0, 0).trimmed();
    static const QRegularExpression pattern(
        QStringLiteral("^sing-box version v?(\\d+(?:\\.\\d+)*)"));
    const QRegularExpressionMatch match = pattern.match(firstLine);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return QVersionNumber::fromString(match.captured(1));
}

QString oldEngineWarning(const std::optional<QVersionNumber>& version) {
    // An unknown version gives no warning. 1.11.4 is below 1.12 and warns; 1.12 and later do not.
    if (!version || *version >= kOldestSupportedEngine) {
        return {};
    }
    return QStringLiteral("注意：sing-box 版本 %1 低于 %2，可能无法使用本应用的配置，请更新引擎")
        .arg(version->toString(), kOldestSupportedEngine.toString());
}

}  // namespace veyra
