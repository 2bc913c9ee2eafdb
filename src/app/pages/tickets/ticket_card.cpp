/*
 * Provides the status chip and the clickable card for one ticket in the list. The card is a
 * QAbstractButton whose child labels let mouse events through, so the whole surface acts as one
 * button. It paints its own rounded background, with a faint overlay when hovered, pressed or
 * focused. Its size hints come from its internal layout. Colours and the chevron pixmap are
 * rebuilt on palette changes.
 */
#include "pages/tickets/ticket_card.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "components/icons.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "pages/tickets/ticket_format.h"

namespace veyra {

namespace {
constexpr int kTicketCardRadius = 16;
constexpr int kTitleLines = 2;
}  // namespace

// The Tag starts with empty text and tone; showTicket sets both at once.
TicketStatusChip::TicketStatusChip(const Ticket& ticket, QWidget* parent) : Tag({}, {}, parent) {
    showTicket(ticket);
}

void TicketStatusChip::showTicket(const Ticket& ticket) {
    setText(ticketStatusText(ticket));
    // Only an open ticket gets the success tone; every other status is neutral.
    setTone(ticket.isOpen() ? TagTone::success : TagTone::neutral);
    // The accessible name mirrors the visible status text and is refreshed whenever the ticket
    // changes.
    setAccessibleName(text());
}

TicketCard::TicketCard(Ticket ticket, QWidget* parent)
    : QAbstractButton(parent)
    , m_ticket(std::move(ticket))
    , m_title(new TextLabel(m_ticket.title(), this))
    , m_date(new TextLabel(ticketDateText(m_ticket.createdAt()), this))
    , m_chip(new TicketStatusChip(m_ticket, this))
    , m_chevron(new QLabel(this)) {
    setObjectName(QStringLiteral("ticketCard"));
    // Hover events make the widget repaint on enter and leave, which paintEvent needs for the
    // underMouse overlay.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(m_ticket.title());
    // Screen readers hear the status and date after the title.
    setAccessibleDescription(ticketStatusText(m_ticket) + u' ' + dateText());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    m_title->setFont(Theme::font(15, QFont::DemiBold));
    m_title->setWordWrap(true);
    // Two line spacings plus 2 px; a longer wrapped title is cut off at the second line.
    m_title->setMaximumHeight(QFontMetrics(m_title->font()).lineSpacing() * kTitleLines + 2);
    m_date->setFont(Theme::font(12));
    m_date->setVisible(!dateText().isEmpty());
    for (QWidget* part : {static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_date),
                          static_cast<QWidget*>(m_chip), static_cast<QWidget*>(m_chevron)}) {
        // Clicks on the labels pass through to the button underneath, so every point of the card
        // presses it.
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    auto* text = new QVBoxLayout;
    text->setSpacing(4);
    text->addWidget(m_title);
    text->addWidget(m_date);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 12, 14);
    row->setSpacing(10);
    row->addLayout(text, 1);
    row->addWidget(m_chip, 0, Qt::AlignVCenter);
    row->addWidget(m_chevron, 0, Qt::AlignVCenter);
    refreshColors();
}

QString TicketCard::dateText() const {
    return m_date->text();
}

QSize TicketCard::sizeHint() const {
    // The layout is always present, since the constructor installs the row layout on this widget.
    return layout()->sizeHint();
}

QSize TicketCard::minimumSizeHint() const {
    return layout()->minimumSize();
}

void TicketCard::paintEvent(QPaintEvent*) {
    const ColorScheme& s = Theme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kTicketCardRadius,
                         kTicketCardRadius);
    painter.fillPath(shape, s.surfaceContainer);
    if (underMouse() || isDown() || hasFocus()) {
        QColor veil = s.onSurface;
        // Pressed draws a 10 % veil of onSurface; hovered or focused alone draws 5 %.
        veil.setAlphaF(isDown() ? 0.10f : 0.05f);
        painter.fillPath(shape, veil);
    }
}

void TicketCard::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

void TicketCard::refreshColors() {
    const ColorScheme& s = Theme::colors();
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
    m_date->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant)));
    // The chevron is a pixmap tinted at render time, so it is rebuilt here instead of restyled.
    m_chevron->setPixmap(Icons::pixmap(QStringLiteral("chevron_right"), s.onSurfaceVariant, 20,
                                       devicePixelRatioF()));
}

}  // namespace veyra
