/*
 * Opens the hosted support chat as a page on the nearest page stack. open checks the stack and the
 * chat site settings, builds the chat HTML from the account facts and the app version, pushes a
 * new page and wires its close request to pop it. The page then makes its own web view in start,
 * loads the HTML, and feeds the progress line from the view's load signals. Every navigation goes
 * through allowNavigation, and once closing has begun every one is refused.
 */
#include "pages/chat/customer_service_page.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "components/icons.h"
#include "components/page_stack.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "components/toast.h"
#include "core/build_settings.h"
#include "pages/chat/chat_page_html.h"
#include "pages/payment/progress_line.h"
#include "platform/web_view.h"
#include "providers/app_container.h"

namespace veyra {

using namespace Qt::StringLiterals;

CustomerServicePage* CustomerServicePage::open(QWidget* context, AppContainer& container,
                                               std::optional<UserInfo> userInfo,
                                               std::optional<SubscribeInfo> subscribeInfo,
                                               std::optional<QString> planName) {
    // With no page stack around context there is nowhere to show the chat, so null is returned
    // without building anything.
    PageStack* stack = PageStack::containing(context);
    if (stack == nullptr) {
        return nullptr;
    }
    // A second tap (or a double click) while the chat is showing opens no second one.
    if (auto* open = qobject_cast<CustomerServicePage*>(stack->top())) {
        return open;
    }
    const BuildSettings& settings = BuildSettings::current();
    const ChatSite site{settings.chatWebsiteId, settings.chatLoaderUrl};
    // A non-empty problem text from chatSiteProblem stops the open: it is logged, shown to the
    // user as an error, and null is returned.
    if (const QString problem = chatSiteProblem(site); !problem.isEmpty()) {
        qWarning().noquote() << u"[chat] not opened: "_s + problem;
        Toast::showError(context, problem);
        return nullptr;
    }
    QString version;
    try {
        // packageInfo may be absent or may throw. Either way version stays empty and the chat
        // still opens.
        if (const auto& packageInfo = container.platform().packageInfo) {
            version = packageInfo->packageInfo().version;
        }
    } catch (const std::exception&) {
        // The staff then see the platform without a version.
    }
    const QString html =
        buildCrispHtml(planName, subscribeInfo, userInfo, site, chatClientTag(version));
    auto* page = new CustomerServicePage(container.platform().webViews);
    stack->push(page);
    // The pop only happens while this page is on top, so a close request made while another page
    // sits above it leaves that page alone.
    const QPointer<PageStack> guardedStack(stack);
    connect(page, &CustomerServicePage::closeRequested, stack, [guardedStack, page] {
        if (guardedStack && guardedStack->top() == page) {
            guardedStack->pop();
        }
    });
    // start runs after the close handler is connected, so the deferred closeRequested that start
    // emits on failure still reaches the pop.
    page->start(html);
    return page;
}

CustomerServicePage::CustomerServicePage(std::shared_ptr<WebViewFactory> webViews, QWidget* parent)
    : QWidget(parent)
    , m_webViews(std::move(webViews))
    , m_close(new QToolButton(this))
    , m_title(new TextLabel(u"在线客服"_s, this))
    , m_progress(new ProgressLine(this))
    , m_body(new QWidget(this)) {
    setObjectName(u"customerServicePage"_s);
    m_close->setIconSize(QSize(22, 22));
    m_close->setFixedSize(40, 40);
    m_close->setAutoRaise(true);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setToolTip(u"关闭"_s);
    m_close->setAccessibleName(u"关闭"_s);
    m_title->setFont(Theme::font(18, QFont::DemiBold));
    m_title->setAccessibleName(u"在线客服"_s);

    auto* bar = new QHBoxLayout();
    bar->setContentsMargins(8, 8, 12, 8);
    bar->setSpacing(8);
    bar->addWidget(m_close);
    bar->addWidget(m_title);
    bar->addStretch(1);

    // The line keeps its room when hidden, so the page does not jump when loading ends.
    auto* lineRoom = new QWidget(this);
    lineRoom->setFixedHeight(m_progress->sizeHint().height());
    m_progress->setParent(lineRoom);
    auto* lineLayout = new QVBoxLayout(lineRoom);
    lineLayout->setContentsMargins(0, 0, 0, 0);
    lineLayout->addWidget(m_progress);

    auto* bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(bar);
    column->addWidget(lineRoom);
    column->addWidget(m_body, 1);

    connect(m_close, &QToolButton::clicked, this, [this] {
        // m_closing is set before the signal, so allowNavigation refuses anything the view asks
        // for while the page is taken down.
        m_closing = true;
        Q_EMIT closeRequested();
    });
    refreshColors();
}

CustomerServicePage::~CustomerServicePage() {
    if (m_view) {
        // The page may still be asked about a navigation while it is taken down.
        m_view->setNavigationFilter([](const QUrl&) { return false; });
    }
}

void CustomerServicePage::start(const QString& html) {
    // A second call keeps the first view and ignores the new html.
    if (m_view) {
        return;
    }
    try {
        if (m_webViews) {
            // create may throw. A throw, a missing factory and a view without a widget all end in
            // the same failure path below.
            m_view = m_webViews->create(m_body);
        }
    } catch (const std::exception&) {
        m_view.reset();
    }
    if (!m_view || m_view->widget() == nullptr) {
        m_view.reset();
        qWarning().noquote() << u"[chat] no web view"_s;
        Toast::showError(this, u"无法加载网页组件"_s);
        m_closing = true;
        // Queued with a zero timer, so the pop handler runs after start and open have returned
        // rather than in the middle of them.
        QTimer::singleShot(0, this, &CustomerServicePage::closeRequested);
        return;
    }
    m_body->layout()->addWidget(m_view->widget());
    m_view->widget()->show();
    // The view may ask about a navigation after the page is gone. The QPointer makes the filter
    // refuse then instead of touching a deleted page.
    const QPointer<CustomerServicePage> self(this);
    m_view->setNavigationFilter(
        [self](const QUrl& url) { return self && self->allowNavigation(url); });
    connect(m_view.get(), &WebView::progressChanged, this,
            [this](int percent) { setProgress(percent / 100.0); });
    connect(m_view.get(), &WebView::loadFinished, this, [this] { setProgress(1.0); });
    m_view->loadHtml(html, QUrl());
}

void CustomerServicePage::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Theme::colors().surface);
}

double CustomerServicePage::progress() const {
    return m_progress->progress();
}

bool CustomerServicePage::allowNavigation(const QUrl& url) {
    if (m_closing) {
        return false;
    }
    // classifyChatNavigation is told whether the generated page has loaded yet. The first load
    // answer sets m_ownPageLoaded, so the same URL can be classified differently afterwards.
    switch (classifyChatNavigation(url, m_ownPageLoaded)) {
        case ChatNavigation::load:
            m_ownPageLoaded = true;
            return true;
        case ChatNavigation::handOff: {
            // A link the desktop cannot open is ignored like any refused address. The log names
            // the scheme only: the rest of a link may carry anything.
            const bool opened = m_view->openExternally(url);
            qInfo().noquote() << u"[chat] link handed to the system: "_s + url.scheme().left(16) +
                                     (opened ? u""_s : u" (not opened)"_s);
            return false;
        }
        case ChatNavigation::drop:
            return false;
    }
    // Reached only for a value outside the three cases, and such a navigation is refused.
    return false;
}

void CustomerServicePage::setProgress(double progress) {
    m_progress->setProgress(progress);
}

void CustomerServicePage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The stylesheets embed fixed colour values, so they are rebuilt on every palette change.
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

void CustomerServicePage::refreshColors() {
    const ColorScheme& s = Theme::colors();
    // update repaints the surface fill drawn in paintEvent with the new colours.
    update();
    m_title->setStyleSheet(u"color: %1;"_s.arg(cssColor(s.onSurface)));
    m_close->setIcon(Icons::icon(u"close"_s, s.onSurface));
    m_close->setStyleSheet(
        u"QToolButton { border: none; border-radius: 20px; background: transparent; }"
        u"QToolButton:hover, QToolButton:focus { background: %1; }"_s.arg(
            cssColor(s.surfaceContainerHighest)));
}

}  // namespace veyra
