#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

class QStackedWidget;

namespace veyra {

class AppContainer;
class ErrorBanner;
class FrostedNavBar;
class ShellTrayWiring;

// The signed-in window: the four tabs (主页, 规则, 商店, 我的) under a floating frosted
// navigation bar, the tunnel's error banner above every tab, a slot for the customer-service
// bubble, the tray wiring, and the choice the window's close button offers.
class MainShell : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTabCount = 4;

    MainShell(AppContainer& container, QWidget* parent = nullptr);
    ~MainShell() override;

    int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int index);
    // The page of a tab, built now if it was deferred; every page lives as long as the shell.
    QWidget* page(int index);
    // Replaces a tab's page (the shell takes it over).
    void setPage(int index, QWidget* page);
    // Builds a tab's page the first time the tab is shown or its page is asked for, so that a
    // user who stays on the home screen does not pay for the others' widgets.
    void setPageFactory(int index, std::function<QWidget*()> factory);
    // Where a floating layer goes in a shell of that size with that bottom inset.
    using LayerPlacement = std::function<QRect(const QSize& shell, int bottomInset)>;
    // The floating customer-service button: placed by placement at every layout when given,
    // else kept at the bottom right above the bar.
    void setCustomerServiceBubble(QWidget* bubble, LayerPlacement placement = {});
    // How the app's quit sequence ends the process (QCoreApplication::exit unless replaced).
    void setExitProcess(std::function<void(int)> exitProcess);

    FrostedNavBar* navBar() const { return m_navBar; }
    ErrorBanner* errorBanner() const { return m_banner; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void onCloseRequested();
    void quit();
    void showWindow();
    void warmUpData();
    void refreshErrorBanner();
    void openErrorDetails();
    void relayoutLayers();
    void buildDeferredPage(int index);

    AppContainer& m_container;
    QStackedWidget* m_pages;
    QHash<int, std::function<QWidget*()>> m_pageFactories;
    ErrorBanner* m_banner;
    FrostedNavBar* m_navBar;
    QPointer<QWidget> m_bubble;
    LayerPlacement m_bubblePlacement;
    QPointer<QWidget> m_quitDialog;
    ShellTrayWiring* m_trayWiring = nullptr;
    int m_currentIndex = 0;
    bool m_warmUpScheduled = false;
};

}  // namespace veyra
