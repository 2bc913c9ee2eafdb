#pragma once

#include "core/json.h"

#include <QByteArray>
#include <QString>

namespace veyra::admin {

// Parses one JSON value from text read from source (a path, or "标准输入"). Throws AppError
// with the source and the byte position; the text itself is never quoted.
Json parseJsonInput(const QByteArray& text, const QString& source);

}  // namespace veyra::admin
