#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

#include "panel/models/subscribe_info.h"
#include "panel/models/user_info.h"

class QToolButton;

namespace veyra {

class AppContainer;
class ProgressLine;
class WebView;
class WebViewFactory;

// The hosted customer-service chat in a full page: a "在线客服" bar with a close button, a thin
// loading line, and the generated chat page in a web view of its own. The view is made when the
// page starts and goes with the page.
class CustomerServicePage : public QWidget {
    Q_OBJECT
public:
    // Pushes the chat over the page stack that holds context (the signed-in shell or the sign-in
    // screens), with the account facts given (none: nobody signed in). Returns the page, the one
    // already open when the chat is on top, or null when none was built (a notice says why).
    static CustomerServicePage* open(QWidget* context, AppContainer& container,
                                     std::optional<UserInfo> userInfo = std::nullopt,
                                     std::optional<SubscribeInfo> subscribeInfo = std::nullopt,
                                     std::optional<QString> planName = std::nullopt);

    explicit CustomerServicePage(std::shared_ptr<WebViewFactory> webViews,
                                 QWidget* parent = nullptr);
    ~CustomerServicePage() override;

    // Makes the web view and loads html in it; without a view, says so and asks to be closed.
    void start(const QString& html);

    double progress() const;
    // Null before start() and when no view could be made.
    WebView* webView() const { return m_view.get(); }
    QToolButton* closeButton() const { return m_close; }

Q_SIGNALS:
    void closeRequested();

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool allowNavigation(const QUrl& url);
    void setProgress(double progress);
    void refreshColors();

    std::shared_ptr<WebViewFactory> m_webViews;
    std::unique_ptr<WebView> m_view;
    QToolButton* m_close;
    QWidget* m_title;
    ProgressLine* m_progress;
    QWidget* m_body;
    bool m_ownPageLoaded = false;
    bool m_closing = false;
};

}  // namespace veyra
