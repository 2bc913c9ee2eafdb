#pragma once

#include <QList>
#include <QWidget>

#include <functional>

#include <qcorotask.h>

#include "panel/models/order.h"
#include "panel/models/plan.h"

class QVBoxLayout;

namespace veyra {

class AppContainer;
class Button;
class PlanCard;
class PullRefreshArea;
class StateView;
class TextLabel;

// The shop tab: the plans on sale, sorted by their index, with a reminder banner per unpaid
// order above them. Clicking a plan asks for its detail page.
class PlanPage : public QWidget {
    Q_OBJECT
public:
    // Makes the reminder for one unpaid order; refresh reloads the unpaid orders.
    using PendingBannerFactory =
        std::function<QWidget*(const Order& order, std::function<void()> refresh)>;

    explicit PlanPage(AppContainer& container, QWidget* parent = nullptr);

    // Without a factory the banner area stays empty.
    void setPendingBannerFactory(PendingBannerFactory factory);

    // Reloads the plans and the unpaid orders; a pull past the top or F5 does the same.
    QCoro::Task<> refresh();
    bool isRefreshing() const { return m_refreshing; }
    // Reloads the unpaid orders only; a failure leaves none.
    QCoro::Task<> fetchPending();

    const QList<Order>& pendingOrders() const { return m_pending; }
    QList<PlanCard*> planCards() const;
    StateView* stateView() const { return m_state; }
    Button* refreshButton() const { return m_refresh; }
    PullRefreshArea* scrollArea() const { return m_scroll; }
    QString emptyText() const;

Q_SIGNALS:
    void planOpened(const Plan& plan);

protected:
    void changeEvent(QEvent* event) override;

private:
    void showPlans();
    void placeBanners();
    void refreshColors();

    AppContainer& m_container;
    TextLabel* m_title;
    Button* m_refresh;
    StateView* m_state;
    PullRefreshArea* m_scroll;
    QWidget* m_banners;
    QVBoxLayout* m_plans;
    TextLabel* m_empty;
    PendingBannerFactory m_bannerFactory;
    QList<Order> m_pending;
    bool m_refreshing = false;
    quint64 m_pendingLoads = 0;
};

}  // namespace veyra
