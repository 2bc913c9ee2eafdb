#pragma once

#include <QString>

#include "components/color_scheme.h"

namespace veyra {

// The application-wide stylesheet: hidden scrollbars, tool tips, menus and plain inputs in the
// scheme's colours. Components that paint themselves do not depend on it.
QString themeStyleSheet(const ColorScheme& scheme);

// "#rrggbb" or "rgba(r, g, b, a)" for stylesheets.
QString cssColor(const QColor& color);

// "color: …;" for a label's stylesheet.
QString colorRule(const QColor& color);

}  // namespace veyra
