#pragma once

#include <QAbstractButton>

#include "components/tag.h"
#include "panel/models/ticket.h"

class QLabel;

namespace veyra {

class TextLabel;

// "进行中" in green for an open ticket, "已关闭" in grey for any other; a screen reader reads it.
class TicketStatusChip : public Tag {
    Q_OBJECT
public:
    explicit TicketStatusChip(const Ticket& ticket, QWidget* parent = nullptr);
    void showTicket(const Ticket& ticket);
};

// One ticket in the list: its title in at most two lines, the date it was opened when the panel
// gave one, the status chip and a chevron. Pressing it (click, Space, a screen reader's press)
// opens the conversation.
class TicketCard : public QAbstractButton {
    Q_OBJECT
public:
    explicit TicketCard(Ticket ticket, QWidget* parent = nullptr);

    const Ticket& ticket() const { return m_ticket; }
    TicketStatusChip* statusChip() const { return m_chip; }
    // Empty when the ticket has no creation time.
    QString dateText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();

    Ticket m_ticket;
    TextLabel* m_title;
    TextLabel* m_date;
    TicketStatusChip* m_chip;
    QLabel* m_chevron;
};

}  // namespace veyra
