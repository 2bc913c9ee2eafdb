#pragma once

#include <QWidget>

#include "panel/models/ticket.h"

namespace veyra {

class TextLabel;

// One message of a conversation. Staff stand at the left after a support-agent avatar, in a
// neutral bubble whose bottom-left corner is the sharp one; the user's own messages stand at
// the right before a person avatar, in the primary container colour, sharp at the bottom
// right. The time sits under the bubble on the same side. The text is shown as written, never
// as markup.
class TicketBubble : public QWidget {
    Q_OBJECT
public:
    explicit TicketBubble(TicketMessage message, QWidget* parent = nullptr);

    const TicketMessage& message() const { return m_message; }
    TextLabel* textLabel() const { return m_text; }
    // Empty when the message has no time.
    QString timeText() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();

    TicketMessage m_message;
    QWidget* m_bubble;
    TextLabel* m_text;
    TextLabel* m_time;
    QWidget* m_avatar;
};

}  // namespace veyra
