#pragma once

#include "platform/web_view.h"

#include <QList>
#include <QPointer>
#include <QStringList>

namespace veyra {

// A web view without a browser: it records what it was asked to load ("load URL",
// "loadHtml BASE-URL") and the CAs it was given, and the test plays the page: navigations
// through the filter, progress, finish, failure and title. widget() is what the factory's widget
// maker made (null without one).
class MemoryWebView : public WebView {
    Q_OBJECT
public:
    explicit MemoryWebView(QWidget* widget, QObject* parent = nullptr);

    QWidget* widget() override { return m_widget; }
    void setUserAgent(const QString& userAgent) override { m_userAgent = userAgent; }
    void setNavigationFilter(std::function<bool(const QUrl&)> allow) override;
    void load(const QUrl& url) override;
    void loadHtml(const QString& html, const QUrl& baseUrl) override;
    void clearCache() override { ++m_cacheClears; }
    void setExtraCaCertificates(const QList<QSslCertificate>& certificates) override {
        m_extraCaCertificates = certificates;
    }

    // The page starts a navigation: answers what the filter said (true without a filter) and
    // records it in navigations().
    bool navigate(const QUrl& url);
    void reportProgress(int percent);
    void finishLoad(const QUrl& url);
    void failLoad(const QUrl& url, const QString& description);
    void changeTitle(const QString& title);

    const QString& userAgent() const { return m_userAgent; }
    const QStringList& loads() const { return m_loads; }
    const QString& lastHtml() const { return m_lastHtml; }
    const QList<QUrl>& navigations() const { return m_navigations; }
    int cacheClears() const { return m_cacheClears; }
    bool hasNavigationFilter() const { return static_cast<bool>(m_filter); }
    const QList<QSslCertificate>& extraCaCertificates() const { return m_extraCaCertificates; }

private:
    QWidget* m_widget;
    std::function<bool(const QUrl&)> m_filter;
    QString m_userAgent;
    QStringList m_loads;
    QString m_lastHtml;
    QList<QUrl> m_navigations;
    int m_cacheClears = 0;
    QList<QSslCertificate> m_extraCaCertificates;
};

// Makes MemoryWebView objects. A widget maker (for widget tests) gives each view a widget; it
// receives the parent passed to create() and should hand the widget to it.
class MemoryWebViewFactory : public WebViewFactory {
public:
    using WidgetMaker = std::function<QWidget*(QWidget* parent)>;

    std::unique_ptr<WebView> create(QWidget* parent) override;

    void setWidgetMaker(WidgetMaker maker) { m_widgetMaker = std::move(maker); }
    // create() throws the module loader's error while set.
    void setFailing(bool failing) { m_failing = failing; }
    QList<MemoryWebView*> views() const;
    MemoryWebView* lastView() const;
    int createdCount() const { return static_cast<int>(m_views.size()); }

private:
    QList<QPointer<MemoryWebView>> m_views;
    WidgetMaker m_widgetMaker;
    bool m_failing = false;
};

}  // namespace veyra
