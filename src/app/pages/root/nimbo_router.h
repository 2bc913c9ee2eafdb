#pragma once

#include "pages/root/route_choice.h"
#include "pages/root/router_pages.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace veyra {

class AuthNotifier;

// Shows exactly one full-window page chosen from the session. A new choice replaces the page
// with a short fade and deletes the old one (its state and listeners go with it); the same
// choice keeps the page as it is. The system "back" request is never handled here.
class NimboRouter : public QWidget {
    Q_OBJECT
public:
    NimboRouter(AuthNotifier& session, RouterPages pages, QWidget* parent = nullptr);

    std::optional<RouteChoice> currentChoice() const { return m_choice; }
    QWidget* currentPage() const { return m_page; }

Q_SIGNALS:
    // A new page has replaced the previous one.
    void pageChanged(veyra::RouteChoice choice);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void route();
    QWidget* makePage(RouteChoice choice);

    AuthNotifier& m_session;
    RouterPages m_pages;
    std::optional<RouteChoice> m_choice;
    QPointer<QWidget> m_page;
};

}  // namespace veyra
