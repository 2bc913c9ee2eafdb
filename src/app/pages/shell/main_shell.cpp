#include "pages/shell/main_shell.h"

#include <algorithm>

#include <QStackedWidget>
#include <QTimer>

#include "pages/shell/announcement_step.h"
#include "pages/shell/error_banner.h"
#include "pages/shell/frosted_nav_bar.h"
#include "pages/shell/quit_choice_dialog.h"
#include "pages/shell/shell_tray_wiring.h"
#include "pages/shell/tab_placeholder_page.h"
#include "providers/app_container.h"
#include "providers/quit_sequence.h"
#include "services/tray/tray_service.h"
#include "services/tunnel/tunnel_service_base.h"

namespace veyra {

namespace {

constexpr int kBannerSideGap = 12;
// The banner's bottom edge sits this far above the bottom inset, just over the bar.
constexpr int kBannerBottomGap = 90;
constexpr int kBubbleGap = 16;
// Desktop windows have no system inset at the bottom.
constexpr int kBottomInset = 0;

QList<NavMeta> shellTabs() {
    return {
        {QStringLiteral("主页"), QStringLiteral("home"), QStringLiteral("home_filled")},
        {QStringLiteral("规则"), QStringLiteral("rule"), QStringLiteral("rule_filled")},
        {QStringLiteral("商店"), QStringLiteral("shopping_bag"),
         QStringLiteral("shopping_bag_filled")},
        {QStringLiteral("我的"), QStringLiteral("person"), QStringLiteral("person_filled")},
    };
}

QString placeholderNote(int index) {
    switch (index) {
        case 0:
            return QStringLiteral("连接状态与节点将显示在这里");
        case 1:
            return QStringLiteral("路由模式与自定义规则将显示在这里");
        case 2:
            return QStringLiteral("套餐与订单将显示在这里");
        default:
            return QStringLiteral("账户与设置将显示在这里");
    }
}

}  // namespace

MainShell::MainShell(AppContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_pages(new QStackedWidget(this))
    , m_banner(new ErrorBanner(this))
    , m_navBar(new FrostedNavBar(shellTabs(), this)) {
    const QList<NavMeta> tabs = shellTabs();
    for (int i = 0; i < tabs.size(); ++i) {
        m_pages->addWidget(new TabPlaceholderPage(tabs[i].label, placeholderNote(i), m_pages));
    }
    // Z-order: pages at the bottom, the bar over them, the banner over both.
    m_navBar->setBackdropSource(m_pages);
    m_navBar->raise();
    m_banner->hide();
    m_banner->raise();
    m_navBar->setCurrentIndex(m_currentIndex);
    connect(m_navBar, &FrostedNavBar::tabSelected, this, &MainShell::setCurrentIndex);
    connect(m_banner, &ErrorBanner::detailsRequested, this, &MainShell::openErrorDetails);

    // The close button asks first instead of closing.
    const auto& windowManager = m_container.platform().windowManager;
    if (windowManager) {
        windowManager->setPreventClose(true);
        connect(windowManager.get(), &WindowManager::closeRequested, this,
                &MainShell::onCloseRequested);
    }

    m_trayWiring =
        new ShellTrayWiring(m_container, TrayService::instance(),
                            ShellActions{[this] { showWindow(); }, [this] { quit(); }}, this);
    m_trayWiring->start();

    runAnnouncementStep(QPointer<QWidget>(this), m_container);

    watchChanges(&m_container.tunnelServiceProvider(), this, [this] { refreshErrorBanner(); });
    refreshErrorBanner();
}

MainShell::~MainShell() {
    if (const auto& windowManager = m_container.platform().windowManager) {
        windowManager->setPreventClose(false);
    }
}

void MainShell::setCurrentIndex(int index) {
    if (index < 0 || index >= m_pages->count() || index == m_currentIndex) {
        return;
    }
    buildDeferredPage(index);
    m_currentIndex = index;
    m_pages->setCurrentIndex(index);
    m_navBar->setCurrentIndex(index);
}

QWidget* MainShell::page(int index) {
    buildDeferredPage(index);
    return m_pages->widget(index);
}

void MainShell::setPageFactory(int index, std::function<QWidget*()> factory) {
    if (index < 0 || index >= m_pages->count() || !factory) {
        return;
    }
    m_pageFactories.insert(index, std::move(factory));
    if (index == m_currentIndex) {
        buildDeferredPage(index);
    }
}

void MainShell::buildDeferredPage(int index) {
    const auto factory = m_pageFactories.take(index);
    if (factory) {
        setPage(index, factory());
    }
}

void MainShell::setPage(int index, QWidget* page) {
    QWidget* old = m_pages->widget(index);
    if (!old || !page) {
        return;
    }
    m_pageFactories.remove(index);
    m_pages->insertWidget(index, page);
    m_pages->removeWidget(old);
    old->deleteLater();
    m_pages->setCurrentIndex(m_currentIndex);
}

void MainShell::setCustomerServiceBubble(QWidget* bubble, LayerPlacement placement) {
    if (m_bubble) {
        m_bubble->deleteLater();
    }
    m_bubble = bubble;
    m_bubblePlacement = std::move(placement);
    if (bubble) {
        bubble->setParent(this);
        bubble->show();
        bubble->raise();
        relayoutLayers();
    }
}

void MainShell::setExitProcess(std::function<void(int)> exitProcess) {
    m_container.quitSequence().setExitProcess(std::move(exitProcess));
}

void MainShell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayoutLayers();
}

void MainShell::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_warmUpScheduled) {
        m_warmUpScheduled = true;
        // After the first frame, so the loads do not hold up the window appearing.
        QTimer::singleShot(0, this, &MainShell::warmUpData);
    }
}

void MainShell::relayoutLayers() {
    // The pages run under the bar; they keep their own content clear of it.
    m_pages->setGeometry(rect());
    const QRect bar = navBarBodyRect(size(), kBottomInset);
    m_navBar->setBodyGeometry(bar);

    const int bannerWidth = std::max(0, width() - 2 * kBannerSideGap);
    const int bannerHeight = m_banner->heightForWidth(bannerWidth);
    const int bannerBottom = height() - kBottomInset - kBannerBottomGap;
    m_banner->setGeometry(kBannerSideGap, bannerBottom - bannerHeight, bannerWidth, bannerHeight);

    if (m_bubble && m_bubblePlacement) {
        m_bubble->setGeometry(m_bubblePlacement(size(), kBottomInset));
    } else if (m_bubble) {
        const QSize bubble = m_bubble->sizeHint().expandedTo(m_bubble->minimumSize());
        // Above the banner while it shows, else just above the bar.
        const int bottom =
            m_banner->isVisibleTo(this) ? m_banner->y() - kBubbleGap : bar.top() - kBubbleGap;
        m_bubble->setGeometry(width() - kBubbleGap - 8 - bubble.width(), bottom - bubble.height(),
                              bubble.width(), bubble.height());
    }
}

void MainShell::refreshErrorBanner() {
    // The service changes every second while connected (speeds); only a change that the banner
    // shows may touch it, so an idle connected window repaints nothing.
    const TunnelServiceBase& tunnel = m_container.tunnelServiceProvider();
    const bool failed = tunnel.status() == TunnelStatus::error;
    bool changed = failed != m_banner->isVisibleTo(this);
    if (failed) {
        const QString message = errorTextOrFallback(tunnel.errorMessage());
        const QStringList logs = tunnel.recentLogs();
        if (message != m_banner->message() || logs != m_banner->recentLogs()) {
            m_banner->setError(message, logs);
            changed = true;
        }
    }
    if (!changed) {
        return;
    }
    m_banner->setVisible(failed);
    relayoutLayers();
}

void MainShell::openErrorDetails() {
    auto* dialog = new ErrorDetailsDialog(this, m_banner->message(), m_banner->recentLogs());
    dialog->open();
}

void MainShell::onCloseRequested() {
    // A second close request while the question is open changes nothing.
    if (m_quitDialog) {
        return;
    }
    auto* dialog = new QuitChoiceDialog(this);
    m_quitDialog = dialog;
    connect(dialog, &ModalOverlay::finished, this, [this](int result) {
        if (result == QuitChoiceDialog::kQuit) {
            quit();
        } else if (const auto& windowManager = m_container.platform().windowManager) {
            windowManager->hide();
        }
    });
    dialog->open();
}

void MainShell::quit() {
    // The app's one quit sequence: it outlives this shell and runs only once, however many of
    // the ways to quit are used.
    m_container.quitSequence().request();
}

void MainShell::showWindow() {
    if (const auto& windowManager = m_container.platform().windowManager) {
        windowManager->show();
        windowManager->focus();
    }
}

void MainShell::warmUpData() {
    // Reading starts the loads; the results land in the providers for the tabs.
    m_container.serversProvider().value();
    m_container.plansProvider().value();
}

}  // namespace veyra
