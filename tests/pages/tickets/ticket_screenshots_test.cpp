/*
 * Renders the ticket list, the new-ticket sheet and a conversation in light and dark themes and
 * saves each window as a PNG. SetUp seeds a second ticket through the panel adapter before any
 * page is built. saveBothThemes applies a theme, lets the caller's lambda build and fill a page,
 * saves the window and deletes the page. saveWindow checks the image size before writing the file.
 */
#include <QDir>
#include <QTemporaryDir>

#include "components/button.h"
#include "components/text_field.h"
#include "pages/tickets/create_ticket_sheet.h"
#include "pages/tickets/ticket_detail_page.h"
#include "pages/tickets/ticket_list_page.h"
#include "ticket_fixture.h"

namespace veyra::ticket_test {
namespace {

// Writes into docs/screenshots when VEYRA_WRITE_SCREENSHOTS is set, else into a scratch folder,
// so an ordinary test run leaves the tree alone.
QString screenshotDir(const QTemporaryDir& scratch) {
    // Only the variable's presence is checked, so any value, even an empty one, selects the folder
    // in the source tree.
    if (qEnvironmentVariableIsSet("VEYRA_WRITE_SCREENSHOTS")) {
        return QStringLiteral(VEYRA_SOURCE_DIR "/docs/screenshots");
    }
    return scratch.path();
}

class TicketScreenshots : public TicketUiTest {
protected:
    void SetUp() override {
        TicketUiTest::SetUp();
        m_dir = QDir(screenshotDir(m_scratch));
        // A second ticket, closed by the staff, so the list shows both states.
        const auto adapter = m_container->panelAdapterProvider();
        // Seeding goes through the adapter and await, so the new ticket exists before any page
        // first loads the list.
        await(adapter->createTicket(QStringLiteral("发票申请"),
                                    QStringLiteral("请为上月订单开具发票")));
        // The first ticket returned is taken to be the one just created, and the reply below goes
        // to that ticket.
        const qint64 id = await(adapter->getTickets()).constFirst().id();
        await(adapter->replyTicket(id, QStringLiteral("收到发票了，已解决")));
    }

    void saveWindow(const QString& name) {
        // The 400 ms pause lets layout and any animation finish before the window is grabbed.
        QTest::qWait(400);
        const QImage image = m_window->grab().toImage();
        // A different size would mean the window was resized, and screenshots taken at different
        // sizes would not line up.
        EXPECT_EQ(image.size(), QSize(960, 680));
        EXPECT_TRUE(image.save(m_dir.filePath(name))) << name.toStdString();
    }

    template <class Make>
    void saveBothThemes(const QString& name, Make make) {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
            // The theme is applied before the page is built, so the new page picks up the theme
            // from the start.
            Theme::apply(*app, mode);
            QWidget* page = make();
            saveWindow(name + (mode == ThemeMode::light ? QStringLiteral("_light.png")
                                                        : QStringLiteral("_dark.png")));
            // Deleting the page leaves the window bare for the next theme and the next screenshot.
            delete page;
        }
    }

    QTemporaryDir m_scratch;
    QDir m_dir;
};

TEST_F(TicketScreenshots, ListNewTicketAndConversation) {
    saveBothThemes(QStringLiteral("tickets_list"), [&] {
        auto* page = show(new TicketListPage(*m_container));
        EXPECT_TRUE(settled(page->stateView()));
        return page;
    });
    saveBothThemes(QStringLiteral("tickets_new"), [&] {
        auto* page = show(new TicketListPage(*m_container));
        EXPECT_TRUE(settled(page->stateView()));
        page->openCreateSheet();
        auto* sheet = openOverlay<CreateTicketSheet>();
        EXPECT_NE(sheet, nullptr);
        if (sheet != nullptr) {
            sheet->titleField()->setText(QStringLiteral("香港节点无法连接"));
            sheet->descriptionField()->setPlainText(
                QStringLiteral("从今天上午 9 点开始，香港 01 和 02 都连不上，其他地区正常。"));
        }
        // Gives the sheet time to show the typed text before the window is grabbed.
        QTest::qWait(300);
        return page;
    });
    // The last ticket in the panel's list is the one the conversation screenshots open.
    const Ticket seeded = await(m_container->panelAdapterProvider()->getTickets()).constLast();
    saveBothThemes(QStringLiteral("tickets_conversation"), [&] {
        auto* page = show(new TicketDetailPage(*m_container, seeded));
        EXPECT_TRUE(settled(page->stateView()));
        page->replyField()->setPlainText(QStringLiteral("好的，谢谢！"));
        return page;
    });
}

}  // namespace
}  // namespace veyra::ticket_test
