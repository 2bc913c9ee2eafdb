#pragma once

#include <QString>

namespace veyra {

// The first `count` user-perceived characters of `text` (fewer when it is shorter). Names are
// cut here for icon letters, region codes and tiles: cutting by UTF-16 unit would split a flag,
// an emoji with a skin tone or a character outside the basic plane.
QString leadingGraphemes(const QString& text, int count);

}  // namespace veyra
