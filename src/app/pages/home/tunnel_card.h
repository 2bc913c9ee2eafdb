#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include "pages/home/connection_clock.h"

class QTimer;
class QVBoxLayout;

namespace veyra {

class AppContainer;
class ConnectButton;
class ModeSelector;
class SpeedChartCard;
class StatusLabel;

// The connection block of the home screen: the mode switch, the round connect button, the
// status lines with the connection clock, the live speeds and the current node's bar. It follows
// the tunnel service, the routing mode and the selected node, and touches only the parts that
// changed.
class TunnelCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNoNodesToastMs = 4000;

    explicit TunnelCard(AppContainer& container, QWidget* parent = nullptr);

    // The current node's bar, under the speeds; the card takes it over.
    void setNodeBar(QWidget* nodeBar);
    QWidget* nodeBar() const { return m_nodeBar; }

    ModeSelector* modeSelector() const { return m_modeSelector; }
    ConnectButton* connectButton() const { return m_button; }
    StatusLabel* statusLabel() const { return m_status; }
    SpeedChartCard* speedCard() const { return m_speeds; }
    bool isClockRunning() const { return m_clock.isRunning(); }

private:
    void refresh();
    void followClock();
    void scheduleClockTick();
    void refreshStatus();
    QCoro::Task<> onConnect();

    AppContainer& m_container;
    ModeSelector* m_modeSelector;
    ConnectButton* m_button;
    StatusLabel* m_status;
    SpeedChartCard* m_speeds;
    QVBoxLayout* m_nodeSlot;
    QPointer<QWidget> m_nodeBar;
    QTimer* m_clockTimer;
    ConnectionClock m_clock;
};

}  // namespace veyra
