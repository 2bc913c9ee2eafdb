/*
 * Builds the bottom sheet that lists proxy nodes and runs three header actions on them: a latency
 * test, a connectivity test and a node-list update. The constructor stacks a header, a latency
 * note, a status banner, a divider and a StateView around a two-page stack (the list, or an empty
 * notice). It then subscribes to the servers and selected-server providers so the model follows
 * them. The flags m_latencyRunning, m_connectivityRunning and m_updating gate every action and
 * drive refreshActions. Each run coroutine checks a QPointer before touching the sheet again. A
 * pick hands the chosen Server to the onSelect callback and closes the sheet.
 */
#include "pages/nodes/node_sheet.h"

#include "components/button.h"
#include "components/height_reveal.h"
#include "components/icons.h"
#include "components/state_view.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "core/error.h"
#include "pages/nodes/node_card_delegate.h"
#include "pages/nodes/node_list_model.h"
#include "pages/nodes/node_list_view.h"
#include "pages/nodes/node_sheet_parts.h"
#include "panel/adapters/panel_adapter.h"
#include "providers/app_container.h"
#include "providers/node_actions.h"
#include "services/tunnel/tunnel_service_base.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace veyra {

namespace {

// Passed to setMaxHeightFraction: the list's size hint grows the sheet only up to this fraction.
constexpr double kMaxHeightFraction = 0.67;

}  // namespace

NodeSheet::NodeSheet(QWidget* anchor, AppContainer& container, SelectAction onSelect)
    : BottomSheet(anchor), m_container(container), m_onSelect(std::move(onSelect)) {
    setMaxHeightFraction(kMaxHeightFraction);
    closeButton()->setAccessibleName(QStringLiteral("关闭"));
    sheetPanel()->setAccessibleName(QStringLiteral("代理节点"));

    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(buildHeader());

    m_note = new TextLabel(latencyNote());
    m_note->setFont(Theme::font(12));
    m_note->setStyleSheet(
        QStringLiteral("color: %1;").arg(cssColor(Theme::colors().onSurfaceVariant)));
    m_note->hide();
    column->addWidget(m_note);
    // The note starts hidden and the reveal animates its height; each heightChanged step refits
    // the sheet so its height follows the animation.
    m_noteReveal = new HeightReveal(m_note, kNoteRevealMs);
    connect(m_noteReveal, &HeightReveal::heightChanged, this, &NodeSheet::fitToContent);

    m_banner = new NodeStatusBanner();
    m_banner->hide();
    column->addWidget(m_banner);
    m_bannerReveal = new HeightReveal(m_banner, kBannerRevealMs);
    connect(m_bannerReveal, &HeightReveal::heightChanged, this, &NodeSheet::fitToContent);
    // Single-shot, so a banner clears itself kBannerMs after showBanner starts the timer; the
    // banner's own close button clears it sooner.
    m_bannerTimer = new QTimer(this);
    m_bannerTimer->setSingleShot(true);
    m_bannerTimer->setInterval(kBannerMs);
    connect(m_bannerTimer, &QTimer::timeout, this, &NodeSheet::clearBanner);
    connect(m_banner, &NodeStatusBanner::closeRequested, this, &NodeSheet::clearBanner);
    // The timer ends with the sheet: closing stops it at once.
    connect(this, &ModalOverlay::finished, m_bannerTimer, &QTimer::stop);

    auto* divider = new QFrame();
    divider->setFixedHeight(1);
    divider->setStyleSheet(
        QStringLiteral("background: %1;").arg(cssColor(Theme::colors().outlineVariant)));
    column->addWidget(divider);
    column->addWidget(buildListArea(), 1);
    setContent(content);

    // Any change to the server list goes through refreshList, which decides between the error,
    // loading and content states.
    watchChanges(&m_container.serversProvider(), this, [this] { refreshList(); });
    watchChanges(&m_container.selectedServerProvider(), this, [this] {
        const auto& selected = m_container.selectedServerProvider().value();
        m_model->setSelectedId(selected ? std::optional<qint64>(selected->id()) : std::nullopt);
    });
    // The providers' current values are applied once here, so the sheet opens showing the selected
    // node and the list as they already are.
    const auto& selected = m_container.selectedServerProvider().value();
    m_model->setSelectedId(selected ? std::optional<qint64>(selected->id()) : std::nullopt);
    refreshList();
    // With all run flags still false, this gives the three buttons their idle, enabled look.
    refreshActions();
}

// The buttons' clicks go to the public testLatencies, testConnectivity and updateNodes, which
// check the run flags again before starting anything.
QWidget* NodeSheet::buildHeader() {
    auto* header = new QWidget();
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_latencyButton = new NodeActionButton(QStringLiteral("bolt"), QStringLiteral("测延迟"),
                                           QStringLiteral("测延迟中…"));
    m_connectivityButton = new NodeActionButton(QStringLiteral("hub"), QStringLiteral("连通性"),
                                                QStringLiteral("测试中…"));
    m_updateButton = new NodeActionButton(QStringLiteral("refresh"), QStringLiteral("更新"),
                                          QStringLiteral("更新中…"));
    auto* title = new TextLabel(QStringLiteral("代理节点"));
    title->setFont(Theme::font(17, QFont::DemiBold));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(Theme::colors().onSurface)));
    row->addWidget(m_latencyButton);
    row->addWidget(m_connectivityButton);
    row->addWidget(title, 1);
    row->addWidget(m_updateButton);
    row->addWidget(closeButton());
    connect(m_latencyButton, &QAbstractButton::clicked, this, &NodeSheet::testLatencies);
    connect(m_connectivityButton, &QAbstractButton::clicked, this, &NodeSheet::testConnectivity);
    connect(m_updateButton, &QAbstractButton::clicked, this, &NodeSheet::updateNodes);
    return header;
}

// Page 0 of m_listPages is the list and page 1 is the empty notice; isShowingEmptyNotice and
// refreshList depend on this order. The StateView's retry and the empty page's refetch button both
// invalidate the servers provider.
QWidget* NodeSheet::buildListArea() {
    m_state = new StateView();
    // Matches the 240 px floor in NodeListView::sizeHint, so the loading and error states take no
    // less room than a short list.
    m_state->setMinimumHeight(240);
    connect(m_state, &StateView::retryRequested, this,
            [this] { m_container.serversProvider().invalidate(); });

    m_listPages = new QStackedWidget();
    m_model = new NodeListModel(this);
    // Kept as a NodeListView* so that its nodePicked signal can be connected; m_list is only a
    // QListView*.
    auto* list = new NodeListView();
    m_list = list;
    m_list->setModel(m_model);
    m_list->setItemDelegate(new NodeCardDelegate(m_list));
    // Every card is one height, so the view never measures rows it does not show.
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setMouseTracking(true);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_list->setAccessibleName(QStringLiteral("节点列表"));
    // nodePicked covers clicks, Enter and selections made by assistive tools; all of them reach
    // pick.
    connect(list, &NodeListView::nodePicked, this, &NodeSheet::pick);
    m_listPages->addWidget(m_list);

    auto* empty = new QWidget();
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addStretch(1);
    auto* icon = new QLabel();
    icon->setPixmap(Icons::pixmap(QStringLiteral("hub"), Theme::colors().onSurfaceVariant, 48,
                                  devicePixelRatioF()));
    auto* emptyText = new TextLabel(QStringLiteral("暂无可用节点"));
    emptyText->setStyleSheet(
        QStringLiteral("color: %1;").arg(cssColor(Theme::colors().onSurfaceVariant)));
    m_refetch = new Button(QStringLiteral("重新获取"), ButtonVariant::tonal);
    m_refetch->setIconName(QStringLiteral("refresh"));
    connect(m_refetch, &QAbstractButton::clicked, this,
            [this] { m_container.serversProvider().invalidate(); });
    emptyColumn->addWidget(icon, 0, Qt::AlignHCenter);
    emptyColumn->addWidget(emptyText, 0, Qt::AlignHCenter);
    emptyColumn->addWidget(m_refetch, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(1);
    m_listPages->addWidget(empty);

    m_state->setContent(m_listPages);
    return m_state;
}

// The stack index counts only while the StateView shows content, because the stack can still be on
// its last page underneath the loading or error view.
bool NodeSheet::isShowingEmptyNotice() const {
    return m_state->state() == StateView::State::content && m_listPages->currentIndex() == 1;
}

// Order of checks: an error wins, then having no value means loading, and otherwise the value is
// shown. The model is rebuilt only when the container's list generation differs from the one
// shown. On the first call m_shownGeneration is empty, so it always differs. If a reload runs with
// the old value still present and the same generation, the list stays as it is and only the page
// and state are set again.
void NodeSheet::refreshList() {
    FutureValue<QList<Server>>& servers = m_container.serversProvider();
    const FutureState state = servers.state();
    if (state == FutureState::error) {
        m_state->showError(servers.error().value_or(QString()));
        return;
    }
    // A reload keeps showing the nodes it is about to replace.
    if (!servers.value()) {
        m_state->showLoading();
        return;
    }
    const quint64 generation = m_container.serverListGeneration();
    if (m_shownGeneration != generation) {
        m_shownGeneration = generation;
        // Ids are list positions: what was measured belonged to the old list.
        m_model->clearLatencies();
        m_model->clearConnectivity();
        m_model->setServers(*servers.value());
        // NodeListView's size hint depends on the row count, so the layout has to be told it
        // changed.
        m_list->updateGeometry();
        refreshNote();
        fitToContent();
    }
    // The page is chosen on every call, not just on a rebuild: an empty list shows page 1 and any
    // rows show page 0.
    m_listPages->setCurrentIndex(m_model->rowCount() == 0 ? 1 : 0);
    m_state->showContent();
}

void NodeSheet::fitToContent() {
    // The layout keeps its last size hint until told; the sheet's height follows it.
    sheetPanel()->layout()->invalidate();
    relayout();
}

// The two tests exclude each other, and the update button is off during either test or an update.
// For example, with m_updating true and no test running, both test buttons stay enabled and only
// the update button is disabled.
void NodeSheet::refreshActions() {
    const bool testing = m_latencyRunning || m_connectivityRunning;
    m_latencyButton->setRunning(m_latencyRunning);
    m_connectivityButton->setRunning(m_connectivityRunning);
    m_updateButton->setRunning(m_updating);
    m_latencyButton->setEnabled(!testing);
    m_connectivityButton->setEnabled(!testing);
    m_updateButton->setEnabled(!testing && !m_updating);
}

// The note shows only when the model holds at least one latency. The latency run calls this after
// each result, so the note appears with the first measurement.
void NodeSheet::refreshNote() {
    m_noteReveal->setShown(m_model->hasLatencies());
}

// Stopping before the new message and starting after it restarts the countdown, so a banner that
// replaces another still gets the full kBannerMs.
void NodeSheet::showBanner(const BannerMessage& message) {
    m_bannerTimer->stop();
    m_banner->setMessage(message);
    m_bannerReveal->setShown(true);
    m_bannerTimer->start();
}

void NodeSheet::clearBanner() {
    m_bannerTimer->stop();
    // The message stays while the banner shrinks away; the next one replaces it.
    m_bannerReveal->setShown(false);
}

// m_picked makes picking one-shot, so a second click during the closing animation does nothing.
// The row is checked against the model's own list before indexing it. onSelect runs before
// closeWithResult(0).
void NodeSheet::pick(const QModelIndex& index) {
    if (m_picked || isClosing() || !index.isValid()) {
        return;
    }
    // Mid-switch the tunnel is between nodes; a pick now would race the switch.
    if (m_container.tunnelServiceProvider().status() == TunnelStatus::switching) {
        return;
    }
    const QList<Server>& servers = m_model->servers();
    if (index.row() >= servers.size()) {
        return;
    }
    m_picked = true;
    const Server server = servers[index.row()];
    if (m_onSelect) {
        m_onSelect(server);
    }
    closeWithResult(0);
}

// The same guards as the button states apply, because this method is public and can be called
// while the button is disabled; with no nodes there is nothing to test.
void NodeSheet::testLatencies() {
    if (m_latencyRunning || m_connectivityRunning || m_model->servers().isEmpty()) {
        return;
    }
    latencyRun();
}

void NodeSheet::testConnectivity() {
    if (m_latencyRunning || m_connectivityRunning || m_model->servers().isEmpty()) {
        return;
    }
    connectivityRun();
}

// Unlike the tests, this does not need a non-empty list, since an update is what can fill an empty
// one.
void NodeSheet::updateNodes() {
    if (m_latencyRunning || m_connectivityRunning || m_updating) {
        return;
    }
    updateRun();
}

// The sheet can be destroyed while the test is awaited, so both the result callback and the code
// after co_await check self first. The captured generation drops late results for a list that was
// replaced during the run. For example, if an update finishes mid-test and bumps the generation,
// the remaining latencies are ignored.
QCoro::Task<> NodeSheet::latencyRun() {
    const QPointer<NodeSheet> self(this);
    m_latencyRunning = true;
    m_model->clearLatencies();
    refreshNote();
    refreshActions();
    const quint64 generation = m_shownGeneration.value_or(0);
    // Named, not a temporary in the awaited call: GCC 12 destroys such temporaries twice.
    std::function<void(const Server&, std::optional<int>)> onResult =
        [self, generation](const Server& server, std::optional<int> latency) {
            if (self && self->m_shownGeneration == generation) {
                self->m_model->setLatency(server.id(), latency);
                self->refreshNote();
            }
        };
    // The test runs on a copy of the servers taken when it starts, not on the model's live list.
    QList<Server> servers = m_model->servers();
    co_await runLatencyTest(m_container, std::move(servers), std::move(onResult));
    if (!self) {
        co_return;
    }
    // The running flag is cleared only when the sheet still exists; a destroyed sheet has no
    // buttons to reset.
    m_latencyRunning = false;
    refreshActions();
}

// Same pattern as latencyRun, with no note refresh, since the note depends only on latencies.
QCoro::Task<> NodeSheet::connectivityRun() {
    const QPointer<NodeSheet> self(this);
    m_connectivityRunning = true;
    m_model->clearConnectivity();
    refreshActions();
    const quint64 generation = m_shownGeneration.value_or(0);
    std::function<void(const Server&, bool)> onResult = [self, generation](const Server& server,
                                                                           bool reachable) {
        if (self && self->m_shownGeneration == generation) {
            self->m_model->setReachable(server.id(), reachable);
        }
    };
    QList<Server> servers = m_model->servers();
    co_await runConnectivityTest(m_container, std::move(servers), std::move(onResult));
    if (!self) {
        co_return;
    }
    m_connectivityRunning = false;
    refreshActions();
}

// The update clears all measurements, invalidates the servers provider and awaits its future. A
// list turns into a result banner from its size and the adapter's last subscription error. An
// AppError or std::exception turns into a failure banner. Each path that reaches showBanner has
// set outcome.
QCoro::Task<> NodeSheet::updateRun() {
    const QPointer<NodeSheet> self(this);
    m_updating = true;
    m_model->clearLatencies();
    m_model->clearConnectivity();
    refreshNote();
    refreshActions();
    // Taken before the await; it may be null, and then no subscription error is passed to the
    // result banner.
    const std::shared_ptr<PanelAdapter> adapter = m_container.panelAdapterProvider();
    FutureValue<QList<Server>>& servers = m_container.serversProvider();
    // The provider is invalidated before its future is awaited, so the update waits on the fetch
    // it just started.
    servers.invalidate();
    std::optional<BannerMessage> outcome;
    try {
        const QList<Server> list = co_await servers.future();
        outcome = updateResultBanner(
            list.size(), adapter ? adapter->lastSubscriptionError() : std::optional<QString>());
    } catch (const AppError& error) {
        outcome = updateFailureBanner(error.message());
    } catch (const std::exception& error) {
        outcome = updateFailureBanner(QString::fromUtf8(error.what()));
    }
    // Only after the await can the sheet be gone; m_updating and the banner belong to it.
    if (!self) {
        co_return;
    }
    m_updating = false;
    refreshActions();
    showBanner(*outcome);
}

}  // namespace veyra
