/*
 * Draws a fixed-size square mark in one of two ways. It either renders an SVG clipped to a rounded
 * rect or, with no renderer kept, fills the rounded rect and centres an icon pixmap on it. The
 * constructor decides once which path paintEvent takes, and showsImage reports that choice.
 */
#include "pages/login/logo_mark.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include "components/icons.h"
#include "components/theme.h"

namespace veyra {

const QString& LogoMark::appLogoPath() {
    static const QString path = QStringLiteral(":/icons/veyra.svg");
    return path;
}

LogoMark::LogoMark(LogoMarkStyle style, QWidget* parent)
    : QWidget(parent), m_style(std::move(style)) {
    // The fixed size and sizeHint both come from style.size, so the layout cannot stretch the
    // mark.
    setFixedSize(m_style.size, m_style.size);
    // An empty path, a missing file or an invalid SVG leaves m_renderer null, which selects the
    // fallback. An invalid renderer is deleted at once rather than kept as a child.
    if (!m_style.imagePath.isEmpty() && QFile::exists(m_style.imagePath)) {
        auto* renderer = new QSvgRenderer(m_style.imagePath, this);
        if (renderer->isValid()) {
            m_renderer = renderer;
        } else {
            delete renderer;
        }
    }
}

QSize LogoMark::sizeHint() const {
    return {m_style.size, m_style.size};
}

void LogoMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, m_style.size, m_style.size);
    QPainterPath shape;
    shape.addRoundedRect(box, m_style.radius, m_style.radius);
    if (m_renderer != nullptr) {
        // The clip gives the image the same rounded corners as the fallback shape.
        painter.setClipPath(shape);
        m_renderer->render(&painter, box);
        return;
    }
    const ColorScheme& s = Theme::colors();
    painter.fillPath(shape, s.primaryContainer);
    const QPixmap icon =
        Icons::pixmap(m_style.fallbackIcon, s.primary, m_style.iconSize, devicePixelRatioF());
    // Offsets by half the icon size from the centre: with the defaults, (42, 42) minus 22 puts the
    // icon at (20, 20).
    painter.drawPixmap(box.center() - QPointF(m_style.iconSize / 2.0, m_style.iconSize / 2.0),
                       icon);
}

}  // namespace veyra
