/*
 * Turns scheme colours into stylesheet text. cssColor writes an opaque colour as hex and a
 * translucent one as rgba with its alpha from 0 to 255; colorRule wraps that in a color rule;
 * themeStyleSheet fills the single application-wide stylesheet with seven scheme colours.
 */
#include "components/theme_style_sheet.h"

namespace veyra {

QString cssColor(const QColor& color) {
    // Opaque red gives "#ff0000"; red at alpha 128 skips this branch and gives "rgba(255, 0, 0,
    // 128)", with alpha as an integer, not a fraction.
    if (color.alpha() == 255) {
        return color.name(QColor::HexRgb);
    }
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

QString colorRule(const QColor& color) {
    return QStringLiteral("color: %1;").arg(cssColor(color));
}

// %5 appears twice, as the menu border and the separator, so the seven arguments fill eight
// placeholders.
QString themeStyleSheet(const ColorScheme& s) {
    // Scrollbars take no room and draw nothing; areas still scroll with the wheel and touchpad.
    return QStringLiteral(
               "QScrollBar:vertical, QScrollBar:horizontal { width: 0px; height: 0px; "
               "background: transparent; border: none; }\n"
               "QAbstractScrollArea { background: transparent; border: none; }\n"
               "QToolTip { color: %1; background: %2; border: none; border-radius: 6px; "
               "padding: 6px 10px; }\n"
               "QMenu { background: %3; color: %4; border: 1px solid %5; border-radius: 12px; "
               "padding: 6px; }\n"
               "QMenu::item { padding: 8px 20px; border-radius: 8px; }\n"
               "QMenu::item:selected { background: %6; color: %7; }\n"
               "QMenu::separator { height: 1px; background: %5; margin: 4px 8px; }\n")
        .arg(cssColor(s.onInverseSurface), cssColor(s.inverseSurface), cssColor(s.surfaceContainer),
             cssColor(s.onSurface), cssColor(s.outlineVariant), cssColor(s.secondaryContainer),
             cssColor(s.onSecondaryContainer));
}

}  // namespace veyra
