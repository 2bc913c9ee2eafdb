/*
 * A fixed-size chip showing "#" and the category's tag text, drawn in the tag colour over a 12%
 * tint of that colour on a rounded rect. The category's text and colour are read once in the
 * constructor.
 */
#include "pages/notices/notice_category_chip.h"

#include <QPainter>
#include <QPainterPath>

#include "components/theme.h"
#include "pages/notices/notice_presentation.h"

namespace veyra {

namespace {
constexpr int kPadX = 7;
constexpr int kPadY = 2;
constexpr float kTintAlpha = 0.12f;
}  // namespace

NoticeCategoryChip::NoticeCategoryChip(TgNoticeCategory category, QWidget* parent)
    : QWidget(parent) {
    const NoticeCategoryTag tag = noticeCategoryTag(category);
    m_text = u'#' + tag.text;
    m_color = tag.color;
    setFont(Theme::font(11, QFont::DemiBold));
    setAccessibleName(m_text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The measured text plus 7 px padding on each side and 2 px above and below. For text 40 px wide
// in a font 15 px high, the chip is 54 by 19.
QSize NoticeCategoryChip::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(m_text) + 2 * kPadX, metrics.height() + 2 * kPadY};
}

void NoticeCategoryChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = m_color;
    tint.setAlphaF(kTintAlpha);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(shape, tint);
    painter.setPen(m_color);
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

}  // namespace veyra
