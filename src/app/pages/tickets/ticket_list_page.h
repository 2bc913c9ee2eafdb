#pragma once

#include <QCoroTask>
#include <QList>
#include <QWidget>

#include "panel/models/ticket.h"

class QLabel;
class QVBoxLayout;

namespace veyra {

class AppContainer;
class Button;
class PageHeader;
class PullRefreshArea;
class StateView;
class TextLabel;
class TicketCard;

// "工单支持": the account's tickets in the order the panel sends them, a pull (or F5) to
// reload, and "提交工单" floating at the bottom right. It loads when it opens, on "重试", after a
// ticket was created and whenever its owner calls reload() (on return from a conversation).
class TicketListPage : public QWidget {
    Q_OBJECT
public:
    explicit TicketListPage(AppContainer& container, QWidget* parent = nullptr);

    // Fetches the list again; an answer that arrives after a newer request started is dropped,
    // so a slow early load never overwrites a later one.
    QCoro::Task<> reload();
    // Opens the new-ticket sheet; a created ticket reloads the list.
    void openCreateSheet();

    PageHeader* header() const { return m_header; }
    StateView* stateView() const { return m_state; }
    PullRefreshArea* refreshArea() const { return m_area; }
    Button* createButton() const { return m_create; }
    QList<TicketCard*> cards() const;
    // The "暂无工单" notice, shown inside the pullable area.
    QWidget* emptyNotice() const { return m_empty; }

Q_SIGNALS:
    void closeRequested();
    void ticketRequested(const veyra::Ticket& ticket);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildEmptyNotice();
    void showTickets(const QList<Ticket>& tickets);
    void placeCreateButton();
    void refreshColors();

    AppContainer& m_container;
    PageHeader* m_header;
    StateView* m_state;
    PullRefreshArea* m_area;
    QWidget* m_list;
    QVBoxLayout* m_cards;
    QWidget* m_empty = nullptr;
    TextLabel* m_emptyTitle = nullptr;
    TextLabel* m_emptyHint = nullptr;
    QLabel* m_emptyIcon = nullptr;
    Button* m_create;
    quint64 m_generation = 0;
};

}  // namespace veyra
