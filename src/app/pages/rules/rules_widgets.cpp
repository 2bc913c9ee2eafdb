/*
 * Shared pieces for the rules pages: a painted letter badge for applications, a tappable row
 * container that paints its own hover and press veil, flat link and icon tool buttons styled by
 * style sheet, a monospace font and a one-pixel divider. The factory functions read Theme colours
 * when each widget is made, so those widgets keep the colours of the theme that was current then.
 * TapArea reads the theme each time it paints.
 */
#include "pages/rules/rules_widgets.h"

#include <QLayout>
#include <QPainter>
#include <QPainterPath>

#include "components/icons.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "core/graphemes.h"

namespace veyra {

QString iconLetterFor(const QString& name) {
    // Trimming first keeps leading spaces from becoming the letter.
    return leadingGraphemes(name.trimmed(), 1).toUpper();
}

AppIconBadge::AppIconBadge(const QString& letter, QColor color, int size, Shape shape,
                           QWidget* parent)
    : QWidget(parent), m_letter(letter), m_color(color), m_shape(shape) {
    setFixedSize(size, size);
    // The letter doubles as the accessible name, so assistive tools have something to read for a
    // badge that is purely painted.
    setAccessibleName(letter);
}

void AppIconBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    const QRectF area(rect());
    if (m_shape == Shape::circle) {
        painter.drawEllipse(area);
    } else {
        // The corner radius is 28% of the width, so it scales with the badge; for example, a 40 px
        // badge gets 11.2 px corners.
        painter.drawRoundedRect(area, area.width() * 0.28, area.width() * 0.28);
    }
    painter.setPen(Qt::white);
    // The text size is two fifths of the height, with a floor of 10. For example, a 40 px badge
    // gets 16, and a 20 px badge gets 10 instead of 8.
    painter.setFont(Theme::font(qMax(10, height() * 2 / 5), QFont::Bold));
    painter.drawText(area, Qt::AlignCenter, m_letter);
}

TapArea::TapArea(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    // Hover tracking makes the widget repaint on enter and leave so the veil appears and
    // disappears; strong focus lets keyboard users tab to the row.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
}

// With a layout the hint comes from the children; a TapArea with no layout asks for 40 by 40.
QSize TapArea::sizeHint() const {
    return layout() ? layout()->sizeHint() : QSize(40, 40);
}

QSize TapArea::minimumSizeHint() const {
    return layout() ? layout()->minimumSize() : QSize(40, 40);
}

void TapArea::paintEvent(QPaintEvent*) {
    // Nothing is drawn when the row is idle, so whatever lies behind it shows through; its
    // children paint themselves.
    if (!underMouse() && !isDown() && !hasFocus()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor veil = Theme::colors().onSurface;
    // The veil is the on-surface colour at 10% opacity while pressed and at 5% for hover or focus.
    veil.setAlphaF(isDown() ? 0.10f : 0.05f);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.fillPath(shape, veil);
}

QToolButton* makeLinkButton(const QString& text, const QString& iconName, QWidget* parent,
                            QColor color) {
    const ColorScheme& s = Theme::colors();
    // A default-constructed QColor is invalid, which selects the theme's primary colour.
    const QColor tone = color.isValid() ? color : s.primary;
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setAccessibleName(text);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(Theme::font(13, QFont::DemiBold));
    // With no icon name, the button stays text-only in the default tool button style.
    if (!iconName.isEmpty()) {
        button->setIcon(Icons::icon(iconName, tone));
        button->setIconSize(QSize(16, 16));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    QColor hover = tone;
    hover.setAlphaF(0.1f);
    button->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: transparent; "
                                         "border: none; padding: 6px 10px; border-radius: 10px; }"
                                         " QToolButton:hover { background: %2; }")
                              .arg(cssColor(tone), cssColor(hover)));
    return button;
}

QToolButton* makeIconButton(const QString& iconName, const QString& accessibleName, int size,
                            QWidget* parent, QColor color) {
    const ColorScheme& s = Theme::colors();
    auto* button = new QToolButton(parent);
    button->setIcon(Icons::icon(iconName, color.isValid() ? color : s.onSurfaceVariant));
    // The icon is five ninths of the button, with integer division; for example, size 40 gives a
    // 22 px icon.
    button->setIconSize(QSize(size * 5 / 9, size * 5 / 9));
    button->setFixedSize(size, size);
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(accessibleName);
    button->setToolTip(accessibleName);
    QColor hover = s.onSurface;
    hover.setAlphaF(0.08f);
    // A border radius of half the size turns the hover background into a circle.
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: %1px; "
                                         "background: transparent; } QToolButton:hover { "
                                         "background: %2; }")
                              .arg(size / 2)
                              .arg(cssColor(hover)));
    return button;
}

QFont monospaceFont(int pixelSize) {
    QFont font(QStringLiteral("monospace"));
    // The family name is only a request; the style hint lets Qt fall back to any fixed-pitch face.
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(pixelSize);
    return font;
}

QWidget* makeDivider(QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    // Without this attribute a plain QWidget does not paint the style sheet's background.
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(
        QStringLiteral("background: %1;").arg(cssColor(Theme::colors().outlineVariant)));
    return line;
}

}  // namespace veyra
