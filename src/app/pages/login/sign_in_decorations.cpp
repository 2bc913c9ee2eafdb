/*
 * Custom-painted decorations for the signed-out screens. TextDivider draws centred text with a
 * hairline on each side. FeatureMark draws a tinted rounded tile with a coloured icon and a label
 * under it. makeFeatureMarksRow lays four FeatureMarks out side by side. Both widgets compute
 * sizeHint from the same constants paintEvent uses and read their colours from Theme on each
 * paint.
 */
#include "pages/login/sign_in_decorations.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include "components/icons.h"
#include "components/theme.h"

namespace veyra {

namespace {
constexpr int kDividerTextGap = 12;
constexpr int kTileSize = 44;
constexpr int kTileIconSize = 22;
constexpr int kLabelGap = 8;
}  // namespace

TextDivider::TextDivider(const QString& text, QWidget* parent) : QWidget(parent), m_text(text) {
    setFont(Theme::font(13));
    // Stretches across the column but keeps its preferred height.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize TextDivider::sizeHint() const {
    const QFontMetrics metrics(font());
    // The extra 80 px leaves room for 40 px of line on each side at the preferred width; the
    // height adds 4 px to the font height.
    return {metrics.horizontalAdvance(m_text) + 2 * kDividerTextGap + 80, metrics.height() + 4};
}

void TextDivider::paintEvent(QPaintEvent*) {
    const ColorScheme& s = Theme::colors();
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(m_text);
    const int middle = height() / 2;
    // For example, a width of 300 and text 100 px wide give textLeft 100, so the lines run from 0
    // to 88 and from 212 to 300.
    const int textLeft = (width() - textWidth) / 2;
    painter.setPen(QPen(s.outlineVariant, 1));
    painter.drawLine(0, middle, textLeft - kDividerTextGap, middle);
    painter.drawLine(textLeft + textWidth + kDividerTextGap, middle, width(), middle);
    painter.setPen(s.onSurfaceVariant);
    // AlignCenter over the whole rect places the text where textLeft assumed it would be.
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

FeatureMark::FeatureMark(const QString& iconName, QColor color, const QString& label,
                         QWidget* parent)
    : QWidget(parent), m_iconName(iconName), m_color(color), m_label(label) {
    setFont(Theme::font(12, QFont::Medium));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize FeatureMark::sizeHint() const {
    const QFontMetrics metrics(font());
    // As wide as the wider of the tile and the label, and as tall as the tile, the gap and one
    // text line.
    return {qMax(kTileSize, metrics.horizontalAdvance(m_label)),
            kTileSize + kLabelGap + metrics.height()};
}

void FeatureMark::paintEvent(QPaintEvent*) {
    const ColorScheme& s = Theme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 44 px tile sits at the top, centred horizontally.
    const QRectF tile((width() - kTileSize) / 2.0, 0, kTileSize, kTileSize);
    QColor tint = m_color;
    // The tile is the mark's own colour made translucent, with a stronger alpha in dark schemes
    // (0.20 against 0.12).
    tint.setAlphaF(s.dark ? 0.20F : 0.12F);
    QPainterPath shape;
    shape.addRoundedRect(tile, 14, 14);
    painter.fillPath(shape, tint);
    const QPixmap icon = Icons::pixmap(m_iconName, m_color, kTileIconSize, devicePixelRatioF());
    // The 22 px icon is offset by 11 from the tile's centre, so it sits in the middle of the tile.
    painter.drawPixmap(tile.center() - QPointF(kTileIconSize / 2.0, kTileIconSize / 2.0), icon);
    painter.setPen(s.onSurfaceVariant);
    // The label's box starts 52 px down, below the tile and the gap.
    painter.drawText(QRectF(0, kTileSize + kLabelGap, width(), height() - kTileSize - kLabelGap),
                     Qt::AlignHCenter | Qt::AlignTop, m_label);
}

QWidget* makeFeatureMarksRow(QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("featureMarks"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    struct Mark {
        const char* icon;
        QRgb color;
        QString label;
    };
    const Mark marks[] = {
        {"shield", 0xFF22C55E, QStringLiteral("AES-256")},
        {"bolt", 0xFF3B82F6, QStringLiteral("低延迟")},
        {"hub", 0xFFEF4444, QStringLiteral("多节点")},
        {"devices", 0xFFF59E0B, QStringLiteral("全平台")},
    };
    for (const Mark& mark : marks) {
        layout->addWidget(new FeatureMark(QLatin1String(mark.icon), QColor::fromRgba(mark.color),
                                          mark.label, row),
                          1);
    }
    return row;
}

}  // namespace veyra
