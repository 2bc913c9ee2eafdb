/*
 * Swaps the single full-window page as the session changes. Each session change calls route, which
 * picks a RouteChoice. Only when that choice is new, or no page exists, it grabs the current look,
 * hides the old page and deletes it later, builds the new page from RouterPages and fades the
 * picture over it. resizeEvent keeps the page at full size.
 */
#include "pages/root/nimbo_router.h"

#include "pages/root/cross_fade_overlay.h"
#include "providers/auth_notifier.h"

#include <QPixmap>

namespace veyra {

NimboRouter::NimboRouter(AuthNotifier& session, RouterPages pages, QWidget* parent)
    : QWidget(parent), m_session(session), m_pages(std::move(pages)) {
    setObjectName(QStringLiteral("nimboRouter"));
    watchChanges(&m_session, this, [this] { route(); });
    // The first read starts the session's restore.
    route();
}

void NimboRouter::route() {
    const RouteChoice choice = chooseRoute(m_session);
    // The same choice with a live page does nothing, so a reload of the session keeps the page and
    // its state.
    if (m_choice == choice && m_page) {
        return;
    }
    // With no first page, a hidden router or a zero size there is nothing to grab, and the new
    // page appears directly.
    const bool fade = m_page && isVisible() && !size().isEmpty();
    QPixmap before;
    if (fade) {
        before = grab();
    }
    if (m_page) {
        // Later, not now: the change may have been set off from inside the old page.
        m_page->hide();
        m_page->deleteLater();
    }
    m_choice = choice;
    m_page = makePage(choice);
    m_page->setGeometry(rect());
    m_page->show();
    if (fade) {
        CrossFadeOverlay::start(this, std::move(before));
    }
    Q_EMIT pageChanged(choice);
}

QWidget* NimboRouter::makePage(RouteChoice choice) {
    const auto& factory = choice == RouteChoice::main    ? m_pages.signedIn
                          : choice == RouteChoice::login ? m_pages.signedOut
                                                         : m_pages.splash;
    // A missing factory or a null result falls back to a blank widget, so m_page is never null
    // after this.
    QWidget* page = factory ? factory(this) : nullptr;
    if (page == nullptr) {
        page = new QWidget(this);
    }
    // Pages made under another parent are moved here, so the router owns and places them.
    if (page->parentWidget() != this) {
        page->setParent(this);
    }
    page->setProperty("routeKey", routeKey(choice));
    return page;
}

void NimboRouter::resizeEvent(QResizeEvent*) {
    if (m_page) {
        m_page->setGeometry(rect());
    }
}

}  // namespace veyra
