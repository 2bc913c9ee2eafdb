#pragma once

#include "components/bottom_sheet.h"

#include <QUrl>

#include <memory>

class QStackedWidget;

namespace veyra {

class ProgressLine;
class WebView;

// The sheet in which a payment page is shown: 82 % of the window, a lock and "安全支付" in the
// header with the close button, a loading line, then the page, or a waiting panel while the
// page failed to load. It watches every navigation of the page: the provider's success return
// closes it (after the current turn, so never under the page's own call), payment-app addresses
// go to the desktop, and nothing but web pages ever loads. It owns its view.
class PaymentSheet : public BottomSheet {
    Q_OBJECT
public:
    // view must not be null; its widget (when it has one) is shown in the sheet.
    PaymentSheet(QWidget* anchor, std::unique_ptr<WebView> view);
    ~PaymentSheet() override;

    // Opens the sheet and, on the next turn, clears the view's cache and loads address.
    void start(const QUrl& address);

    // Whether a success return was seen.
    bool succeeded() const { return m_succeeded; }
    double progress() const;
    // Whether the waiting panel covers the page.
    bool isWaiting() const;
    WebView* webView() const { return m_view.get(); }

    static QString userAgent();

protected:
    QRect panelGeometry(qreal progress) const override;

private:
    bool allowNavigation(const QUrl& url);
    void closeAfterThisTurn();
    void setProgress(double progress);
    void setWaiting(bool waiting);
    void showTitle(const QString& title);
    QWidget* buildContent();

    std::unique_ptr<WebView> m_view;
    QWidget* m_page = nullptr;
    ProgressLine* m_progress = nullptr;
    QStackedWidget* m_faces = nullptr;
    bool m_succeeded = false;
    bool m_closeRequested = false;
};

}  // namespace veyra
