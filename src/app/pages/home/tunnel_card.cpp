/*
 * Builds the home screen's connection column and keeps it in step with the tunnel service and
 * proxy mode providers. A tunnel change goes through refresh, which updates the button, starts or
 * stops the connection clock and rewrites the status lines. While the tunnel is connected with a
 * known start time, a single-shot precise timer fires just after each whole second of the clock.
 * That tick pushes the rates, a chart sample and the elapsed time together, because the speed
 * card's own timer has been turned off. Disconnecting stops the tick and hands sampling back to
 * the speed card.
 */
#include "pages/home/tunnel_card.h"

#include <QTimer>
#include <QVBoxLayout>

#include "components/toast.h"
#include "pages/home/connect_button.h"
#include "pages/home/home_actions.h"
#include "pages/home/home_format.h"
#include "pages/home/mode_selector.h"
#include "pages/home/speed_chart.h"
#include "pages/home/status_label.h"
#include "providers/app_container.h"
#include "services/tunnel/tunnel_service_base.h"

namespace veyra {

namespace {
// A tick lands this long after the second turns, never just before it.
constexpr int kClockSlackMs = 5;
}  // namespace

TunnelCard::TunnelCard(AppContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_modeSelector(new ModeSelector(this))
    , m_button(new ConnectButton(this))
    , m_status(new StatusLabel(this))
    , m_speeds(new SpeedChartCard(this))
    , m_nodeSlot(new QVBoxLayout)
    , m_clockTimer(new QTimer(this)) {
    m_nodeSlot->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_modeSelector);
    column->addSpacing(28);
    column->addWidget(m_button, 0, Qt::AlignHCenter);
    column->addSpacing(18);
    column->addWidget(m_status);
    column->addSpacing(20);
    column->addWidget(m_speeds);
    column->addLayout(m_nodeSlot);

    // The timer is single-shot and re-armed on each tick from the clock, so every wait is measured
    // to the next whole second instead of a fixed 1000 ms that could drift.
    m_clockTimer->setSingleShot(true);
    m_clockTimer->setTimerType(Qt::PreciseTimer);
    connect(m_clockTimer, &QTimer::timeout, this, [this] {
        // Rates, chart and clock change together on the tick: one repaint a second.
        const TunnelServiceBase& tunnel = m_container.tunnelServiceProvider();
        m_speeds->setRates(tunnel.downloadSpeed(), tunnel.uploadSpeed());
        m_speeds->sample();
        refreshStatus();
        scheduleClockTick();
    });
    connect(m_modeSelector, &ModeSelector::modeRequested, this,
            [this](ProxyMode mode) { m_container.proxyModeProvider().set(mode); });
    connect(m_button, &QAbstractButton::clicked, this, [this] {
        // Clicks while the button is busy are dropped, so no second connect or disconnect starts
        // over a running one.
        if (!m_button->isBusy()) {
            onConnect();
        }
    });

    // Any tunnel change re-runs refresh; a mode change only moves the selector.
    watchChanges(&m_container.tunnelServiceProvider(), this, [this] { refresh(); });
    watchChanges(&m_container.proxyModeProvider(), this,
                 [this] { m_modeSelector->setMode(m_container.proxyModeProvider().value()); });
    // Sets the starting state directly rather than waiting for a first change notice.
    m_modeSelector->setMode(m_container.proxyModeProvider().value());
    refresh();
}

void TunnelCard::setNodeBar(QWidget* nodeBar) {
    if (m_nodeBar) {
        // The previous bar is scheduled for deletion, because the card took it over when it was
        // set.
        m_nodeBar->deleteLater();
    }
    m_nodeBar = nodeBar;
    // The gap belongs to the bar, so without one nothing is left under the speeds.
    while (QLayoutItem* item = m_nodeSlot->takeAt(0)) {
        delete item;
    }
    if (nodeBar) {
        // Reparenting puts the bar under the card, so it lives as long as the card does.
        nodeBar->setParent(this);
        m_nodeSlot->addSpacing(16);
        m_nodeSlot->addWidget(nodeBar);
        nodeBar->show();
    }
}

void TunnelCard::refresh() {
    const TunnelServiceBase& tunnel = m_container.tunnelServiceProvider();
    m_button->setStatus(tunnel.status());
    followClock();
    // While the clock runs, its tick shows the rates; the engine's own beat would be a second
    // repaint each second.
    if (!m_clock.isRunning()) {
        m_speeds->setRates(tunnel.downloadSpeed(), tunnel.uploadSpeed());
    }
    refreshStatus();
}

void TunnelCard::followClock() {
    const TunnelServiceBase& tunnel = m_container.tunnelServiceProvider();
    // The clock runs only when the tunnel is connected and the service also reports when the
    // connection began.
    if (tunnel.status() == TunnelStatus::connected && tunnel.connectedAt()) {
        if (!m_clock.isRunning()) {
            m_clock.start(*tunnel.connectedAt(), QDateTime::currentDateTimeUtc(),
                          ConnectionClock::monotonicNowMs());
            // From now on the tick takes the chart samples, so the speed card's own timer is
            // switched off.
            m_speeds->setSelfTimed(false);
            scheduleClockTick();
        }
    } else if (m_clock.isRunning()) {
        // Stopping the timer ends the chain of ticks, since each tick re-arms it.
        m_clockTimer->stop();
        m_clock.stop();
        m_speeds->setSelfTimed(true);
    }
}

void TunnelCard::scheduleClockTick() {
    // If the next whole second is 340 ms away, the tick fires after 345 ms.
    m_clockTimer->start(m_clock.msUntilNextSecond(ConnectionClock::monotonicNowMs()) +
                        kClockSlackMs);
}

void TunnelCard::refreshStatus() {
    const TunnelServiceBase& tunnel = m_container.tunnelServiceProvider();
    const bool connected = tunnel.status() == TunnelStatus::connected;
    const qint64 elapsed = m_clock.elapsedSeconds(ConnectionClock::monotonicNowMs());
    m_status->setStatus(statusText(tunnel.status(), tunnel.progressMessage(), elapsed),
                        connected ? tunnel.currentIp() : std::nullopt);
}

QCoro::Task<> TunnelCard::onConnect() {
    // The card may be destroyed while the action is awaited; the guarded pointer is checked before
    // showing the toast on it.
    const QPointer<TunnelCard> self(this);
    const bool connected = m_container.tunnelServiceProvider().status() == TunnelStatus::connected;
    const ConnectOutcome outcome = co_await runConnectAction(m_container, connected);
    if (self && outcome == ConnectOutcome::noNodes) {
        Toast::show(this, QStringLiteral("节点列表为空，请下拉刷新后重试"),
                    ToastOptions{ToastKind::normal, kNoNodesToastMs, {}, {}});
    }
}

}  // namespace veyra
