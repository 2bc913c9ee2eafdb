#pragma once

#include "components/bottom_sheet.h"
#include "panel/models/server.h"
#include "providers/node_display.h"

#include <QCoroTask>

#include <functional>

class QLabel;
class QListView;
class QModelIndex;
class QStackedWidget;
class QTimer;

namespace veyra {

class AppContainer;
class Button;
class HeightReveal;
class NodeActionButton;
class NodeListModel;
class NodeStatusBanner;
class StateView;

// The node list that the node bar opens: the nodes with their flags, the latency test, the
// connectivity test and the node-list update, and picking a node.
class NodeSheet : public BottomSheet {
    Q_OBJECT
public:
    using SelectAction = std::function<void(const Server&)>;

    // onSelect runs with the node the user picks; the sheet then closes.
    NodeSheet(QWidget* anchor, AppContainer& container, SelectAction onSelect);

    static constexpr int kBannerMs = 3000;
    // The latency note and the status banner slide in and out.
    static constexpr int kNoteRevealMs = 200;
    static constexpr int kBannerRevealMs = 280;

    // Each does nothing while its button is disabled.
    void testLatencies();
    void testConnectivity();
    void updateNodes();

    NodeActionButton* latencyButton() const { return m_latencyButton; }
    NodeActionButton* connectivityButton() const { return m_connectivityButton; }
    NodeActionButton* updateButton() const { return m_updateButton; }
    QLabel* note() const { return m_note; }
    NodeStatusBanner* banner() const { return m_banner; }
    StateView* listState() const { return m_state; }
    QListView* listView() const { return m_list; }
    NodeListModel* model() const { return m_model; }
    Button* refetchButton() const { return m_refetch; }
    // Whether the list shows its empty notice (the list is loaded and has no nodes).
    bool isShowingEmptyNotice() const;

private:
    QWidget* buildHeader();
    QWidget* buildListArea();
    void refreshList();
    void refreshActions();
    void refreshNote();
    void fitToContent();
    void showBanner(const BannerMessage& message);
    void clearBanner();
    void pick(const QModelIndex& index);
    QCoro::Task<> latencyRun();
    QCoro::Task<> connectivityRun();
    QCoro::Task<> updateRun();

    AppContainer& m_container;
    SelectAction m_onSelect;
    bool m_latencyRunning = false;
    bool m_connectivityRunning = false;
    bool m_updating = false;
    bool m_picked = false;
    std::optional<quint64> m_shownGeneration;

    NodeActionButton* m_latencyButton = nullptr;
    NodeActionButton* m_connectivityButton = nullptr;
    NodeActionButton* m_updateButton = nullptr;
    QLabel* m_note = nullptr;
    HeightReveal* m_noteReveal = nullptr;
    HeightReveal* m_bannerReveal = nullptr;
    NodeStatusBanner* m_banner = nullptr;
    QTimer* m_bannerTimer = nullptr;
    StateView* m_state = nullptr;
    QStackedWidget* m_listPages = nullptr;
    QListView* m_list = nullptr;
    NodeListModel* m_model = nullptr;
    Button* m_refetch = nullptr;
};

}  // namespace veyra
