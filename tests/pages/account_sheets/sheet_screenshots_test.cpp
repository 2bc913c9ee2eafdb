/*
 * Renders the invitation and community sheets over the fixture's window in the light and dark
 * themes and saves each as a PNG. screenshotDir picks the target folder. saveBothThemes applies
 * each theme in turn, runs the given opener, waits, grabs the window, saves it under the name plus
 * a theme suffix, and deletes every overlay so the next theme starts from a bare window.
 */
#include <QDir>
#include <QTemporaryDir>

#include "pages/account/account_fixture.h"
#include "pages/community/community_row.h"
#include "pages/community/community_sheet.h"
#include "pages/invite/invite_sheet.h"
#include "panel/adapters/panel_adapter.h"
#include "platform/memory/memory_clipboard.h"
#include "support/coro_test.h"

namespace veyra::account_test {
namespace {

// Writes into docs/screenshots when VEYRA_WRITE_SCREENSHOTS is set, else into a scratch folder,
// so an ordinary test run leaves the tree alone.
QString screenshotDir(const QTemporaryDir& scratch) {
    // Only whether the variable exists matters; its value is not read.
    if (qEnvironmentVariableIsSet("VEYRA_WRITE_SCREENSHOTS")) {
        return QStringLiteral(VEYRA_SOURCE_DIR "/docs/screenshots");
    }
    // The temporary folder belongs to the fixture and is removed with it.
    return scratch.path();
}

class SheetScreenshots : public AccountUiTest {
protected:
    void saveBothThemes(const QString& name, const std::function<void()>& open) {
        const QDir dir(screenshotDir(m_scratch));
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        // Light comes first, then dark; each pass opens a new sheet.
        for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
            Theme::apply(*app, mode);
            open();
            // A fixed 700 ms wait gives the sheet's opening time to finish before the grab.
            QTest::qWait(700);
            const QImage image = m_window->grab().toImage();
            // The grab must match the fixture's 960x680 window, so every screenshot has the same
            // size.
            EXPECT_EQ(image.size(), QSize(960, 680));
            EXPECT_TRUE(image.save(
                dir.filePath(name + (mode == ThemeMode::light ? QStringLiteral("_light.png")
                                                              : QStringLiteral("_dark.png")))));
            // Deleting the overlays removes this pass's sheet, so the next pass does not draw over
            // it.
            for (ModalOverlay* overlay : m_window->findChildren<ModalOverlay*>()) {
                delete overlay;
            }
        }
    }

    QTemporaryDir m_scratch;
};

TEST_F(SheetScreenshots, InviteAndCommunity) {
    // The invitation data comes from the demo backend once and is reused for both themes.
    const InviteInfo info = await(m_container->panelAdapterProvider()->getInviteInfo());
    saveBothThemes(QStringLiteral("invite_sheet"), [&] {
        (new InviteSheet(m_window.get(), info, std::make_shared<MemoryClipboard>()))->open();
    });
    // The community sheet is grabbed only once links have loaded, at least one row exists and no
    // badge is still loading, so the picture shows final icons.
    saveBothThemes(QStringLiteral("community_sheet"), [&] {
        showCommunitySheet(m_window.get(), *m_container);
        auto* sheet = openOverlay<CommunitySheet>();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(eventually([&] {
            if (sheet->isLoadingLinks() || sheet->rows().isEmpty()) {
                return false;
            }
            for (CommunityRow* row : sheet->rows()) {
                if (row->badge()->isLoading()) {
                    return false;
                }
            }
            return true;
        }));
    });
}

}  // namespace
}  // namespace veyra::account_test
