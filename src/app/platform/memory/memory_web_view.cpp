/*
 * Implements the browserless web view and its factory. Load calls only add text to a log,
 * navigate() runs the filter, and the test-facing methods re-emit the WebView signals unchanged.
 * The factory tracks each view through a QPointer, so deleted views drop out of views() but still
 * count in createdCount().
 */
#include "platform/memory/memory_web_view.h"

#include "core/error.h"

namespace veyra {

MemoryWebView::MemoryWebView(QWidget* widget, QObject* parent)
    : WebView(parent), m_widget(widget) {}

void MemoryWebView::setNavigationFilter(std::function<bool(const QUrl&)> allow) {
    m_filter = std::move(allow);
}

void MemoryWebView::load(const QUrl& url) {
    // Only the URL text is recorded; nothing is loaded and no signal follows.
    m_loads.append(u"load " % url.toString());
}

void MemoryWebView::loadHtml(const QString& html, const QUrl& baseUrl) {
    // The log entry holds the base URL, while the HTML itself is kept only as lastHtml, replacing
    // the previous one.
    m_loads.append(u"loadHtml " % baseUrl.toString());
    m_lastHtml = html;
}

bool MemoryWebView::navigate(const QUrl& url) {
    m_navigations.append(url);
    // The navigation is recorded whatever the filter answers; without a filter every URL is
    // allowed.
    return !m_filter || m_filter(url);
}

void MemoryWebView::reportProgress(int percent) {
    Q_EMIT progressChanged(percent);
}

void MemoryWebView::finishLoad(const QUrl& url) {
    Q_EMIT loadFinished(url);
}

void MemoryWebView::failLoad(const QUrl& url, const QString& description) {
    Q_EMIT loadFailed(url, description);
}

void MemoryWebView::changeTitle(const QString& title) {
    Q_EMIT titleChanged(title);
}

std::unique_ptr<WebView> MemoryWebViewFactory::create(QWidget* parent) {
    if (m_failing) {
        // Throwing before any view exists leaves m_views and createdCount() unchanged.
        throw AppError(QStringLiteral("无法加载网页组件"));
    }
    QWidget* widget = m_widgetMaker ? m_widgetMaker(parent) : nullptr;
    // The view gets no QObject parent, so the returned unique_ptr owns it; the parent widget goes
    // only to the widget maker.
    auto view = std::make_unique<MemoryWebView>(widget);
    m_views.append(view.get());
    return view;
}

QList<MemoryWebView*> MemoryWebViewFactory::views() const {
    QList<MemoryWebView*> alive;
    // QPointer entries become null once their view is deleted; those are skipped.
    for (const auto& view : m_views) {
        if (view) {
            alive.append(view.data());
        }
    }
    return alive;
}

MemoryWebView* MemoryWebViewFactory::lastView() const {
    // Can be null even while older views live, if the newest one has been deleted.
    return m_views.isEmpty() ? nullptr : m_views.last().data();
}

}  // namespace veyra
