/*
 * Builds the rounded card that holds one rules section. It has a header with an icon tile and the
 * title texts, optional badge and note lines added later, and the section's rows below, each
 * preceded by a divider. The header layout and the title row are kept as members, so setBadge and
 * setNote can append into the header after construction, while addRow appends to the outer column.
 * The card's fill and outline are drawn in paintEvent instead of by a style sheet.
 */
#include "pages/rules/section_block.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "components/icons.h"
#include "components/tag.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "pages/rules/rules_widgets.h"

namespace veyra {

SectionBlock::SectionBlock(const QString& iconName, const QString& title, const QString& subtitle,
                           QWidget* parent)
    : QFrame(parent)
    , m_column(new QVBoxLayout(this))
    , m_header(new QVBoxLayout())
    , m_titleRow(new QHBoxLayout())
    , m_title(title) {
    const ColorScheme& s = Theme::colors();
    setAccessibleName(title);
    m_column->setContentsMargins(0, 16, 0, 8);
    m_column->setSpacing(0);
    // The header is inset by 18 px at each side, while rows added later span the full width, so
    // each row's own margins decide its inset.
    m_header->setContentsMargins(18, 0, 18, 12);
    m_header->setSpacing(8);

    auto* tile = new QLabel(this);
    tile->setFixedSize(36, 36);
    tile->setAlignment(Qt::AlignCenter);
    // The icon is rendered at the block's device pixel ratio as it is when the block is
    // constructed.
    tile->setPixmap(Icons::pixmap(iconName, s.primary, 20, devicePixelRatioF()));
    tile->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 10px;").arg(cssColor(s.primaryContainer)));
    auto* texts = new QVBoxLayout();
    texts->setSpacing(1);
    auto* titleLabel = new TextLabel(title, this);
    titleLabel->setFont(Theme::font(16, QFont::Bold));
    titleLabel->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
    auto* subtitleLabel = new TextLabel(subtitle, this);
    subtitleLabel->setFont(Theme::font(12));
    subtitleLabel->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant)));
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    m_titleRow->setSpacing(12);
    m_titleRow->addWidget(tile);
    m_titleRow->addLayout(texts, 1);
    m_header->addLayout(m_titleRow);
    m_column->addLayout(m_header);
}

void SectionBlock::setBadge(const QString& text) {
    // The badge is appended after the stretching texts, so it sits at the right end; each call
    // adds another badge.
    m_titleRow->addWidget(new Tag(text, TagTone::primary, this), 0, Qt::AlignVCenter);
}

void SectionBlock::setNote(const QString& text) {
    const ColorScheme& s = Theme::colors();
    auto* row = new QHBoxLayout();
    row->setSpacing(6);
    auto* icon = new QLabel(this);
    icon->setPixmap(
        Icons::pixmap(QStringLiteral("info"), s.onSurfaceVariant, 14, devicePixelRatioF()));
    auto* label = new TextLabel(text, this);
    label->setFont(Theme::font(12));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant)));
    row->addWidget(icon);
    row->addWidget(label, 1);
    // Notes go under the title row inside the header; each call adds another line.
    m_header->addLayout(row);
}

void SectionBlock::addRow(QWidget* row) {
    // A divider comes before every row, including the first, which separates that row from the
    // header.
    m_column->addWidget(makeDivider(this));
    row->setParent(this);
    m_column->addWidget(row);
}

void SectionBlock::paintEvent(QPaintEvent*) {
    const ColorScheme& s = Theme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset puts the 1 px outline on pixel centres, so it is drawn crisp and is not
    // clipped at the widget's edge.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
    painter.fillPath(shape, s.surfaceContainerLow);
    painter.setPen(QPen(s.outlineVariant, 1));
    painter.drawPath(shape);
}

}  // namespace veyra
