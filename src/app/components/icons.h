#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace veyra {

// The SVG icons under ":/icons/": drawn with "currentColor", which is replaced by the colour the
// caller asks for (usually a role of the active colour scheme) when the icon is rendered.
class Icons {
public:
    // A square pixmap of `size` logical pixels at the given device pixel ratio; a null pixmap
    // when no icon has that name.
    static QPixmap pixmap(const QString& name, const QColor& color, int size,
                          qreal devicePixelRatio = 1.0);
    static QIcon icon(const QString& name, const QColor& color);
    static bool exists(const QString& name);
};

}  // namespace veyra
