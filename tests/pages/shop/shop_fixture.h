#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <memory>

#include "components/theme.h"
#include "components/toast.h"
#include "panel/adapters/panel_adapter.h"
#include "panel/models/user_info.h"
#include "providers/auth_notifier.h"
#include "providers/future_value.h"
#include "services/tray/tray_service.h"
#include "support/coro_test.h"
#include "support/recording_tunnel.h"
#include "support/session/session_fixture.h"

namespace veyra::shop_test {

inline void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

inline Toast* lastToast(QWidget* anchor) {
    const QList<Toast*> toasts = Toast::shownIn(anchor);
    return toasts.isEmpty() ? nullptr : toasts.last();
}

// The demo account signed in over the demo backend, with a 960x680 window for the screens.
class ShopUiTest : public SessionTest {
protected:
    void SetUp() override {
        signInOnce();
        // The shell asks for the tunnel and the tray; the shop uses neither.
        TrayService::useTrayIcon(m_platform.trayIcon);
        m_container = makeContainer([] { return std::make_unique<RecordingTunnel>(); });
        m_container->announcementDismissedProvider().set(true);
        // The session restores the adapter's sign-in, as the router waits for before the shell.
        AuthNotifier& session = m_container->authNotifierProvider();
        session.value();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return session.state() != FutureState::loading; }, 20000));
        m_window = std::make_unique<QWidget>();
        m_window->resize(960, 680);
    }

    void TearDown() override {
        m_window.reset();
        m_container.reset();
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        Theme::apply(*app, ThemeMode::light);
    }

    // Lays the page over the whole window and shows it.
    template <typename Page>
    Page* show(Page* page) {
        page->setParent(m_window.get());
        page->setGeometry(m_window->rect());
        page->show();
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        return page;
    }

    // The shop as the panel lists it, loaded through the container (which also fills the
    // adapter's catalogue that purchases read).
    QList<Plan> loadedPlans() {
        FutureValue<QList<Plan>>& plans = m_container->plansProvider();
        plans.value();
        EXPECT_TRUE(QTest::qWaitFor([&] { return plans.state() != FutureState::loading; }, 20000));
        return plans.value().value_or(QList<Plan>());
    }

    Plan planNamed(const QString& name) {
        for (const Plan& plan : loadedPlans()) {
            if (plan.name() == name) {
                return plan;
            }
        }
        ADD_FAILURE() << "no plan " << name.toStdString();
        return Plan(Plan::Fields{});
    }

    // The balance as the panel has it now, asked through a second adapter.
    qint64 balanceNow() {
        return await(m_container->panelAdapterProvider()->getUserInfo()).balance();
    }

    std::unique_ptr<AppContainer> m_container;
    std::unique_ptr<QWidget> m_window;
};

}  // namespace veyra::shop_test
