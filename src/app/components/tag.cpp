/*
 * Draws three small custom-painted widgets: a Tag filled according to a tone, a checkable Chip
 * that shows a check icon when selected, and a Badge that shows a count or a dot. Each derives its
 * size hint from its font metrics and takes theme colours at paint time. toneColors maps a tone to
 * background and foreground: primary and error use the theme's container colours, and success and
 * warning get translucent tints of a base colour. Neutral falls through to surface colours. Badge
 * hides itself while it has neither a dot nor a positive count.
 */
#include "components/tag.h"

#include <QPainter>
#include <QPainterPath>

#include "components/icons.h"
#include "components/theme.h"

namespace veyra {

namespace {

struct ToneColors {
    QColor background;
    QColor foreground;
};

ToneColors toneColors(TagTone tone, const ColorScheme& s) {
    // The background is base at alpha 0.22 in dark schemes or 0.14 in light. The text is base
    // lighter(125) in dark schemes or darker(115) in light.
    auto tinted = [&s](QColor base) -> ToneColors {
        QColor background = base;
        background.setAlphaF(s.dark ? 0.22f : 0.14f);
        return {background, s.dark ? base.lighter(125) : base.darker(115)};
    };
    switch (tone) {
        case TagTone::primary:
            return {s.primaryContainer, s.onPrimaryContainer};
        case TagTone::success:
            return tinted(QColor(0x22, 0xC5, 0x5E));
        case TagTone::warning:
            return tinted(s.warning);
        case TagTone::error:
            return {s.errorContainer, s.onErrorContainer};
        case TagTone::neutral:
            // Neutral breaks out to the shared return below, which also covers any value outside
            // the listed cases.
            break;
    }
    return {s.surfaceContainerHighest, s.onSurfaceVariant};
}

}  // namespace

Tag::Tag(const QString& text, TagTone tone, QWidget* parent)
    : QWidget(parent), m_text(text), m_tone(tone) {
    setFont(Theme::font(12, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Tag::setText(const QString& text) {
    m_text = text;
    // New text changes the width, so the layout is asked to re-query the size hint.
    updateGeometry();
    update();
}

void Tag::setTone(TagTone tone) {
    m_tone = tone;
    update();
}

QSize Tag::sizeHint() const {
    const QFontMetrics metrics(font());
    // 8 pixels of padding on each side of the text; the height is fixed at 22.
    return {metrics.horizontalAdvance(m_text) + 16, 22};
}

void Tag::paintEvent(QPaintEvent*) {
    const ToneColors colors = toneColors(m_tone, Theme::colors());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(shape, colors.background);
    painter.setPen(colors.foreground);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

Chip::Chip(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFont(Theme::font(13, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Checking adds room for the check mark, so the size hint changes with the checked state.
    connect(this, &QAbstractButton::toggled, this, [this] { updateGeometry(); });
}

QSize Chip::sizeHint() const {
    const QFontMetrics metrics(font());
    // For text 40 pixels wide: 72 unchecked, 94 checked.
    return {metrics.horizontalAdvance(text()) + 32 + (isChecked() ? 22 : 0), 34};
}

void Chip::paintEvent(QPaintEvent*) {
    const ColorScheme& s = Theme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // A half-pixel inset puts the 1-pixel outline on pixel centres so it stays crisp.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    const QColor foreground = isChecked() ? s.onSecondaryContainer : s.onSurfaceVariant;
    if (isChecked()) {
        painter.fillPath(shape, s.secondaryContainer);
    } else {
        painter.setPen(QPen(s.outlineVariant, 1));
        painter.drawPath(shape);
    }
    // Text starts at 16, or at 34 when the 18-pixel check icon at x 12 comes first.
    int x = 16;
    if (isChecked()) {
        painter.drawPixmap(
            QPointF(12, (height() - 18) / 2.0),
            Icons::pixmap(QStringLiteral("check"), foreground, 18, devicePixelRatioF()));
        x = 34;
    }
    painter.setPen(foreground);
    painter.setFont(font());
    painter.drawText(QRect(x, 0, width() - x - 16, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     text());
}

Badge::Badge(QWidget* parent) : QWidget(parent) {
    setFont(Theme::font(11, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    hide();
}

void Badge::setCount(int count) {
    // Negative counts are clamped to 0.
    m_count = qMax(0, count);
    // setCount(0) without a dot hides the badge.
    setVisible(m_dot || m_count > 0);
    updateGeometry();
    update();
}

void Badge::setDot(bool dot) {
    m_dot = dot;
    setVisible(m_dot || m_count > 0);
    updateGeometry();
    update();
}

QString Badge::label() const {
    // A dot takes precedence over the count and has no text.
    if (m_dot || m_count <= 0) {
        return {};
    }
    // Counts above 99 show as "99+".
    return m_count > 99 ? QStringLiteral("99+") : QString::number(m_count);
}

QSize Badge::sizeHint() const {
    if (m_dot) {
        return {8, 8};
    }
    const QFontMetrics metrics(font());
    // A width of at least 18 keeps one digit a circle; longer labels get 5 pixels of padding per
    // side.
    return {qMax(18, metrics.horizontalAdvance(label()) + 10), 18};
}

void Badge::paintEvent(QPaintEvent*) {
    const ColorScheme& s = Theme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A radius of half the height makes a circle or pill shape.
    const qreal radius = height() / 2.0;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(shape, s.error);
    // A dot is just the filled shape, with no text.
    if (!m_dot) {
        painter.setPen(s.onError);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, label());
    }
}

}  // namespace veyra
