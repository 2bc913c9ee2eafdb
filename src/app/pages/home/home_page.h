#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

#include "panel/models/plan.h"
#include "panel/models/subscribe_info.h"
#include "panel/models/subscription_period.h"
#include "panel/models/user_info.h"

class QHBoxLayout;
class QStackedLayout;
class QVBoxLayout;

namespace veyra {

class AppContainer;
class Button;
class NoSubscribeCard;
class PullRefreshArea;
class Spinner;
class SubscribeCard;
class TextLabel;
class TrafficCard;
class TunnelCard;

// The first tab: connect and disconnect, the live connection, the account's plan with the daily
// check-in, and its traffic. While the session is first worked out it is only a progress
// circle. A pull past the top, F5 or "刷新" in the top bar reloads the session.
class HomePage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxContentWidth = 680;
    static constexpr int kNoticeMs = 4000;

    explicit HomePage(AppContainer& container, QWidget* parent = nullptr);

    // The notice bell at the right of the top bar; the page takes it over.
    void setBell(QWidget* bell);
    // The urgent notice banner above the connection card; the page takes it over.
    void setUrgentBanner(QWidget* banner);

    bool isShowingProgress() const;
    TunnelCard* tunnelCard() const { return m_tunnelCard; }
    SubscribeCard* subscribeCard() const { return m_subscribeCard; }
    NoSubscribeCard* noSubscribeCard() const { return m_noSubscribeCard; }
    TrafficCard* trafficCard() const { return m_trafficCard; }
    Button* refreshButton() const { return m_refreshButton; }
    QWidget* contentColumn() const { return m_column; }
    PullRefreshArea* scrollArea() const { return m_scroll; }

    // Reloads the session (and an empty node list); the refresh control spins meanwhile.
    QCoro::Task<> refresh();
    // "续费": a notice when the plan cannot be bought again, else checkoutRequested. The shop's
    // plans are loaded first when nothing has read them yet (the shop tab is built on its
    // first visit).
    QCoro::Task<> renew();

Q_SIGNALS:
    // The checkout page for this plan and period should open over the shell.
    void checkoutRequested(const veyra::Plan& plan, veyra::SubscriptionPeriod period);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildTopBar();
    QWidget* buildBody();
    void refreshBody();
    std::optional<QString> planName(const std::optional<UserInfo>& user);
    void refreshColors();
    void placeColumn();

    AppContainer& m_container;
    QStackedLayout* m_faces;
    Spinner* m_spinner;
    QWidget* m_content;
    TextLabel* m_title;
    Button* m_refreshButton;
    QHBoxLayout* m_bellSlot;
    QPointer<QWidget> m_bell;
    PullRefreshArea* m_scroll;
    QWidget* m_column;
    QVBoxLayout* m_bannerSlot;
    QPointer<QWidget> m_banner;
    TunnelCard* m_tunnelCard;
    SubscribeCard* m_subscribeCard;
    NoSubscribeCard* m_noSubscribeCard;
    QWidget* m_trafficGap;
    TrafficCard* m_trafficCard;
    std::optional<qint64> m_planId;
    bool m_watchingPlans = false;
    bool m_renewing = false;
    bool m_refreshing = false;
};

}  // namespace veyra
