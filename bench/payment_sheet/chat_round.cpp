/*
 * Runs one open-and-close cycle of the customer-service chat page and returns memory readings
 * taken while it is open and after it has gone. The page is pushed onto a fresh page stack above a
 * blank page and started with chat HTML built from the current settings. Progress is polled every
 * 100 ms until it reaches 1.0, up to 60 s. After a settling pause memory is read, the close button
 * pops the page, and the stack is deleted once the view is destroyed.
 */
#include "chat_round.h"

#include "components/page_stack.h"
#include "core/build_settings.h"
#include "pages/chat/chat_page_html.h"
#include "pages/chat/customer_service_page.h"
#include "platform/web_view.h"

#include <QCoroTimer>
#include <QPointer>
#include <QToolButton>

#include <chrono>
#include <stdexcept>

namespace veyra::bench {

namespace {
using namespace std::chrono_literals;
constexpr auto kPageWait = 60s;
// Lets the engine finish its own work after a load or a close (it tears a page down in steps).
constexpr auto kSettle = 3s;
}  // namespace

QCoro::Task<std::pair<MemoryReading, MemoryReading>> oneChatRound(
    QWidget& host, std::shared_ptr<WebViewFactory> factory) {
    auto* stack = new PageStack(&host);
    stack->setGeometry(host.rect());
    // A zero duration makes pushes and pops take effect without animation.
    stack->setTransitionDuration(0);
    stack->push(new QWidget());
    stack->show();
    const BuildSettings& settings = BuildSettings::current();
    const ChatSite site{settings.chatWebsiteId, settings.chatLoaderUrl};
    // QPointer becomes null if the page is destroyed, which the loading loop checks so that a
    // vanished page throws instead of being dereferenced.
    const QPointer<CustomerServicePage> page = new CustomerServicePage(std::move(factory));
    stack->push(page);
    QObject::connect(page, &CustomerServicePage::closeRequested, stack, [stack] { stack->pop(); });
    page->start(buildCrispHtml(std::nullopt, std::nullopt, std::nullopt, site,
                               chatClientTag(QStringLiteral("bench"))));
    const QPointer<WebView> view = page->webView();
    const auto pageWaitEnds = std::chrono::steady_clock::now() + kPageWait;
    while (!page || !view || page->progress() < 1.0) {
        if (!page || !view || std::chrono::steady_clock::now() > pageWaitEnds) {
            throw std::runtime_error("the chat page did not load");
        }
        co_await QCoro::sleepFor(100ms);
    }
    // The loader arrives after the page itself.
    co_await QCoro::sleepFor(kSettle);
    const MemoryReading open = readMemory();

    page->closeButton()->click();
    // This wait has no time limit; it ends only when the web view is destroyed.
    while (view) {
        co_await QCoro::sleepFor(100ms);
    }
    delete stack;
    co_await QCoro::sleepFor(kSettle);
    co_return std::pair{open, readMemory()};
}

}  // namespace veyra::bench
