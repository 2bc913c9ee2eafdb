/*
 * Wraps the JSON parser so a syntax error becomes an AppError naming the source and the failing
 * byte offset instead of the library's own message.
 */
#include "json_input.h"

#include "core/error.h"

namespace veyra::admin {

Json parseJsonInput(const QByteArray& text, const QString& source) {
    try {
        return Json::parse(text.constBegin(), text.constEnd());
    } catch (const Json::parse_error& error) {
        throw AppError(QStringLiteral("%1 不是有效的 JSON（第 %2 字节处）")
                           .arg(source)
                           .arg(static_cast<qulonglong>(error.byte)));
    }
}

}  // namespace veyra::admin
