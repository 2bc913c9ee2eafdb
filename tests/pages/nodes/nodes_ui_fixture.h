#pragma once

#include <QApplication>
#include <QListView>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <memory>

#include "components/theme.h"
#include "pages/nodes/node_bar.h"
#include "pages/nodes/node_list_model.h"
#include "pages/nodes/node_sheet.h"
#include "pages/nodes/node_sheet_parts.h"
#include "platform/system/socket_tcp_connector.h"
#include "services/tunnel/tunnel_service_base.h"
#include "support/eventually.h"
#include "support/recording_tunnel.h"
#include "support/session/session_fixture.h"

namespace veyra::nodes_ui_test {

// The signed-in demo account with the node bar in a shown 960x680 window. Probes go over real
// sockets to the demo backend's node ports (some accept, some refuse).
class NodesUiTest : public SessionTest {
protected:
    void SetUp() override {
        signInOnce();
        m_platform.platform.tcpConnector = std::make_shared<SocketTcpConnector>();
        m_container = makeContainer([] { return std::make_unique<RecordingTunnel>(); });
        // As in the shell, the session has been restored before anyone picks a node.
        ASSERT_TRUE(eventually([this] {
            const auto& state = m_container->authNotifierProvider().value();
            return state && state->user;
        }));
        m_window = std::make_unique<QWidget>();
        m_window->resize(960, 680);
        m_bar = new NodeBar(*m_container, m_window.get());
        m_bar->setGeometry(240, 560, 480, m_bar->sizeHint().height());
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void TearDown() override {
        m_window.reset();
        m_container.reset();
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        Theme::apply(*app, ThemeMode::light);
    }

    RecordingTunnel& tunnel() {
        return static_cast<RecordingTunnel&>(m_container->tunnelServiceProvider());
    }

    // Opens the sheet from the bar and waits for its list.
    NodeSheet* openSheet() {
        QTest::mouseClick(m_bar, Qt::LeftButton);
        NodeSheet* sheet = m_bar->sheet();
        if (!sheet || !eventually([sheet] { return sheet->model()->rowCount() > 0; })) {
            ADD_FAILURE() << "the node sheet did not show its nodes";
            return nullptr;
        }
        QTest::qWait(300);  // the opening slide
        return sheet;
    }

    static void clickRow(NodeSheet* sheet, int row) {
        QListView* list = sheet->listView();
        const QModelIndex index = sheet->model()->index(row);
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    }

    bool isAcceptingPort(qint64 port) const {
        return backend().acceptingNodePorts().contains(static_cast<quint16>(port));
    }

    std::unique_ptr<AppContainer> m_container;
    std::unique_ptr<QWidget> m_window;
    NodeBar* m_bar = nullptr;
};

}  // namespace veyra::nodes_ui_test
