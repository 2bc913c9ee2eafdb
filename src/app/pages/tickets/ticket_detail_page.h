#pragma once

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

#include "components/text_label.h"
#include "panel/models/ticket.h"

class QPlainTextEdit;
class QPropertyAnimation;
class QVBoxLayout;

namespace veyra {

class AppContainer;
class Button;
class PageHeader;
class PullRefreshArea;
class StateView;
class TicketBubble;
class TicketStatusChip;

// One ticket's conversation: its title and status at the top, the messages oldest first down
// to the newest (scrolled into view after every load) and, while the ticket is open, the reply
// bar. It loads when it opens, on a pull (or F5), on "重试" and after every sent reply.
class TicketDetailPage : public QWidget {
    Q_OBJECT
public:
    TicketDetailPage(AppContainer& container, Ticket ticket, QWidget* parent = nullptr);

    // Fetches the ticket again; an answer that arrives after a newer request started is dropped.
    QCoro::Task<> loadDetail();
    // Sends the reply field's text, as the send button does.
    QCoro::Task<> sendReply();

    // The detailed ticket once loaded, else the one from the list.
    const Ticket& ticket() const { return m_detail ? *m_detail : m_listTicket; }

    PageHeader* header() const { return m_header; }
    QString titleText() const;
    TicketStatusChip* statusChip() const { return m_chip; }
    StateView* stateView() const { return m_state; }
    PullRefreshArea* refreshArea() const { return m_area; }
    QList<TicketBubble*> bubbles() const;
    QWidget* emptyNotice() const { return m_empty; }
    QWidget* replyBar() const { return m_replyBar; }
    QPlainTextEdit* replyField() const { return m_reply; }
    Button* sendButton() const { return m_send; }
    bool isSending() const { return m_sending; }

Q_SIGNALS:
    void closeRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildReplyBar();
    void showTicket();
    void showMessages(const QList<TicketMessage>& messages);
    void scrollToEndOnceLaidOut();
    void fitReplyField();
    void setSending(bool sending);
    void refreshColors();

    AppContainer& m_container;
    Ticket m_listTicket;
    std::optional<Ticket> m_detail;
    PageHeader* m_header;
    TextLabel* m_title;
    TicketStatusChip* m_chip;
    StateView* m_state;
    PullRefreshArea* m_area;
    QWidget* m_list;
    QVBoxLayout* m_messages;
    TextLabel* m_empty;
    QWidget* m_replyBar = nullptr;
    QPlainTextEdit* m_reply = nullptr;
    Button* m_send = nullptr;
    QPointer<QPropertyAnimation> m_scroll;
    bool m_scrollPending = false;
    bool m_sending = false;
    quint64 m_generation = 0;
};

}  // namespace veyra
