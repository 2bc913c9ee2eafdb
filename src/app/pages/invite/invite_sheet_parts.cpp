/*
 * Builds two framed widgets for the invitation sheet and two text formatters. InviteStatChip
 * paints a filled rounded card behind a small label stacked over a bold value. InviteCopyTile
 * paints an outlined rounded box holding a one-line text and a copy button. Both take their
 * colours in refreshColors, which each constructor calls once and changeEvent calls again on every
 * PaletteChange, while paintEvent reads Theme::colors() afresh on each paint. The copy tile keeps
 * the full text in m_text, and its label only ever shows an elided copy of it.
 */
#include "pages/invite/invite_sheet_parts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include "components/icons.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "components/toast.h"
#include "platform/clipboard.h"

namespace veyra {

QString invitedUsersText(qint64 userNum) {
    // The count is printed as is, with no grouping, so 3 gives "3 人".
    return QString::number(userNum) + QStringLiteral(" 人");
}

QString paybackAmountText(double yuan) {
    // Fixed two decimals with rounding, so 12.5 gives "+¥12.50".
    return QStringLiteral("+¥") + QString::number(yuan, 'f', 2);
}

InviteStatChip::InviteStatChip(const QString& label, const QString& value, QWidget* parent)
    : QFrame(parent), m_label(new TextLabel(label, this)), m_value(new TextLabel(value, this)) {
    setObjectName(QStringLiteral("inviteStat"));
    m_label->setFont(Theme::font(12));
    m_value->setFont(Theme::font(20, QFont::Bold));
    // A screen reader hears label and value as one phrase, built from the texts given at
    // construction.
    m_value->setAccessibleName(label + QStringLiteral(" ") + value);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(4);
    column->addWidget(m_label);
    column->addWidget(m_value);
    // Sets the first colours; changeEvent repeats this when the palette changes.
    refreshColors();
}

QString InviteStatChip::value() const {
    return m_value->text();
}

void InviteStatChip::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // Only palette changes recolour the labels; every event still reaches QFrame first.
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

void InviteStatChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // No outline here, only a fill with a 14 px corner radius over the whole widget.
    shape.addRoundedRect(QRectF(rect()), 14, 14);
    painter.fillPath(shape, Theme::colors().surfaceContainerHigh);
}

void InviteStatChip::refreshColors() {
    const ColorScheme& s = Theme::colors();
    m_label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant)));
    m_value->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
}

InviteCopyTile::InviteCopyTile(const QString& what, const QString& text,
                               std::shared_ptr<Clipboard> clipboard, QWidget* parent)
    : QFrame(parent)
    , m_text(text)
    , m_clipboard(std::move(clipboard))
    , m_shown(new TextLabel(text, this))
    , m_copy(new QToolButton(this)) {
    setObjectName(QStringLiteral("inviteCopyTile"));
    m_shown->setFont(Theme::font(14));
    // The accessible name carries the whole text even when the label shows it cut short.
    m_shown->setAccessibleName(what + QStringLiteral("：") + text);
    m_shown->setMinimumWidth(40);
    // The Ignored horizontal policy lets the layout squeeze the label below its text width, so a
    // long text is elided instead of widening the tile; 40 px keeps a few characters visible.
    m_shown->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_copy->setAccessibleName(QStringLiteral("复制") + what);
    m_copy->setToolTip(QStringLiteral("复制"));
    m_copy->setCursor(Qt::PointingHandCursor);
    m_copy->setIconSize(QSize(18, 18));
    m_copy->setFixedSize(36, 36);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 6, 6, 6);
    row->setSpacing(8);
    row->addWidget(m_shown, 1);
    row->addWidget(m_copy);
    // Copies m_text, not the label's text, so an elided "…" never reaches the clipboard. The toast
    // appears even when no clipboard was given.
    connect(m_copy, &QToolButton::clicked, this, [this] {
        if (m_clipboard) {
            m_clipboard->setText(m_text);
        }
        Toast::show(this, QStringLiteral("已复制"));
    });
    refreshColors();
}

void InviteCopyTile::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // Elides from m_text each time, never from the label's already shortened text, so widening the
    // tile brings characters back.
    m_shown->setText(m_shown->fontMetrics().elidedText(m_text, Qt::ElideRight, m_shown->width()));
}

void InviteCopyTile::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

void InviteCopyTile::paintEvent(QPaintEvent*) {
    const ColorScheme& s = Theme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset keeps the 1 px outline inside the widget, so its edges are not cut off.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.fillPath(shape, s.surfaceContainerLow);
    painter.setPen(QPen(s.outlineVariant, 1));
    painter.drawPath(shape);
}

void InviteCopyTile::refreshColors() {
    const ColorScheme& s = Theme::colors();
    m_shown->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
    m_copy->setIcon(Icons::icon(QStringLiteral("copy"), s.primary));
    // The button is fixed at 36 px, so an 18 px radius makes the hover background a circle.
    m_copy->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 18px; "
                                         "background: transparent; } QToolButton:hover { "
                                         "background: %1; }")
                              .arg(cssColor(s.surfaceContainerHighest)));
}

}  // namespace veyra
