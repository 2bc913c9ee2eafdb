/*
 * Tests the update check: isNewerVersion's comparison rules, platformDownloadUrl's choice of
 * entry, and checkForUpdate. checkForUpdate runs against a shown window, an in-memory platform
 * reporting version 1.2.9, and a RemoteConfig built from an app_update object. Dialog tests start
 * the coroutine and wait for UpdateDialog to appear as a child of the window. They then click or
 * press on it, run the task to its end within 20 seconds, and read which URLs the memory
 * platform's opener received. Other cases show that missing data, a failing platform or a vanished
 * window end the check without a dialog or without opening anything.
 */
#include "pages/update/update_checker.h"
#include "components/theme.h"
#include "config/remote_config.h"
#include "core/json.h"
#include "pages/update/update_dialog.h"
#include "platform/memory/memory_platform.h"
#include "support/coro_test.h"
#include "support/eventually.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>

#include <memory>
#include <optional>

namespace veyra {
namespace {

// One comparison row: the latest and current versions as UTF-8 text and whether latest should
// count as newer.
struct VersionCase {
    const char* latest;
    const char* current;
    bool newer;
};

TEST(IsNewerVersion, ComparesTheFirstThreePiecesAsNumbers) {
    const VersionCase cases[] = {
        {"1.2.10", "1.2.9", true},  // numbers, not text
        {"1.2.9", "1.2.10", false},
        {"1.3", "1.3.0", false},  // a missing piece is 0
        {"1.3.1", "1.3", true},
        {"2.0.0-beta", "1.9.9", true},   // "0-beta" counts as 0; the major piece decides
        {"1.2.3-beta", "1.2.2", false},  // ... so here it loses to a real 2
        {"1.2.3.4", "1.2.3", false},     // a fourth piece is ignored
        {"1.2.3", "1.2.3", false},
        {"1.10.0", "1.9.99", true},
        {"0.9.9", "1.0.0", false},
        {"v2.0.0", "1.0.0", false},  // "v2" is no number: 0.0.0
        {"", "1.0.0", false},
        {"1.0.1", "", true},
        {"99999999999999999999.0.0", "1.0.0", false},  // too large to be a number: 0
    };
    // The streamed pair names the failing row, since every row shares this one test.
    for (const VersionCase& c : cases) {
        EXPECT_EQ(isNewerVersion(QString::fromUtf8(c.latest), QString::fromUtf8(c.current)),
                  c.newer)
            << c.latest << " vs " << c.current;
    }
}

// Builds a RemoteConfig whose data holds only app_update, set to the given JSON and passed through
// parseData.
std::shared_ptr<RemoteConfig> configWith(const char* appUpdateJson) {
    auto config = std::make_shared<RemoteConfig>();
    Json data = Json::object();
    data["app_update"] = Json::parse(appUpdateJson);
    config->parseData(data);
    return config;
}

// Only download_urls.macos counts: a windows entry alone, or no download_urls at all, yields
// nullopt.
TEST(PlatformDownloadUrl, UsesOnlyTheMacosEntry) {
    EXPECT_EQ(
        platformDownloadUrl(*configWith(
            R"({"download_urls": {"windows": "https://w.example", "macos": "https://m.example"}})")),
        QStringLiteral("https://m.example"));
    EXPECT_EQ(
        platformDownloadUrl(*configWith(R"({"download_urls": {"windows": "https://w.example"}})")),
        std::nullopt);
    EXPECT_EQ(platformDownloadUrl(*configWith(R"({})")), std::nullopt);
}

// A shown window, the in-memory platform running version 1.2.9, and the check's task.
class UpdateCheckTest : public ::testing::Test {
protected:
    // The window must be exposed before any check runs, since the dialog is later looked up as its
    // child, and the package info fixes the running version at 1.2.9.
    void SetUp() override {
        m_window = std::make_unique<QWidget>();
        m_window->resize(960, 680);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_memory.packageInfo->setPackageInfo(
            PackageInfo{QStringLiteral("Veyra"), QStringLiteral("veyra"), QStringLiteral("1.2.9"),
                        QStringLiteral("7")});
    }

    // Starts the check; it runs until the dialog (if any) is up.
    QCoro::Task<> start(std::shared_ptr<RemoteConfig> config) {
        // A QPointer lets the check notice the window being destroyed under it, which a later test
        // relies on.
        return checkForUpdate(QPointer<QWidget>(m_window.get()), std::move(config),
                              m_memory.platform);
    }

    UpdateDialog* dialog() const { return m_window->findChild<UpdateDialog*>(); }

    // Waits for the dialog's actions to be on screen.
    UpdateDialog* shownDialog() const {
        // Fails the test and returns null when no dialog exists. Otherwise it waits until the
        // update button is visible, so clicks are not sent before the dialog has finished
        // appearing.
        UpdateDialog* shown = dialog();
        if (shown == nullptr) {
            ADD_FAILURE() << "no update dialog";
            return nullptr;
        }
        EXPECT_TRUE(eventually([&] { return shown->updateButton()->isVisible(); }))
            << "the update dialog's actions never showed";
        return shown;
    }

    // Runs the task to its end; a check that hangs fails here.
    void finish(QCoro::Task<> task) { await(std::move(task), std::chrono::seconds(20)); }

    std::unique_ptr<QWidget> m_window;
    MemoryPlatform m_memory = makeMemoryPlatform();
};

// A non-forced offer of 1.3.0 with notes and a macOS link, which is newer than the running 1.2.9.
constexpr const char* kNewerWithNotes = R"({
    "latest_version": "1.3.0", "force_update": false, "update_message": "修复了若干问题",
    "download_urls": {"macos": "https://download.example/veyra.dmg"}})";

TEST_F(UpdateCheckTest, OffersTheDownloadAndOpensItOnUpdateNow) {
    QCoro::Task<> task = start(configWith(kNewerWithNotes));
    QPointer<UpdateDialog> shown = shownDialog();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title(), QStringLiteral("发现新版本 1.3.0"));
    // The message joins the current-version line and update_message with a newline.
    EXPECT_EQ(shown->message(), QStringLiteral("当前版本：1.2.9\n修复了若干问题"));
    ASSERT_NE(shown->laterButton(), nullptr);
    EXPECT_EQ(shown->laterButton()->text(), QStringLiteral("稍后更新"));
    EXPECT_EQ(shown->updateButton()->text(), QStringLiteral("立即更新"));

    QTest::mouseClick(shown->updateButton(), Qt::LeftButton);
    finish(std::move(task));
    // The dialog has been destroyed by the time the task has ended.
    EXPECT_TRUE(shown.isNull());
    // Exactly one URL was opened, and it is the macOS link from the configuration.
    EXPECT_THAT(m_memory.urlOpener->opened(),
                ::testing::ElementsAre(QUrl(QStringLiteral("https://download.example/veyra.dmg"))));
}

TEST_F(UpdateCheckTest, LaterAndOutsideClicksCloseWithoutOpening) {
    QCoro::Task<> later = start(configWith(kNewerWithNotes));
    UpdateDialog* first = shownDialog();
    ASSERT_NE(first, nullptr);
    QTest::mouseClick(first->laterButton(), Qt::LeftButton);
    finish(std::move(later));

    QCoro::Task<> outside = start(configWith(kNewerWithNotes));
    UpdateDialog* second = shownDialog();
    ASSERT_NE(second, nullptr);
    // A click at (5, 5) on the dialog lands outside its content and dismisses it without opening
    // the link.
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(5, 5));
    finish(std::move(outside));
    // Neither dismissal, by the later button or by the outside click, opened anything.
    EXPECT_TRUE(m_memory.urlOpener->opened().isEmpty());
}

TEST_F(UpdateCheckTest, AForcedUpdateHasOnlyUpdateNowAndIgnoresOutsideClicks) {
    QCoro::Task<> task = start(configWith(R"({
        "latest_version": "2.0.0", "force_update": true,
        "download_urls": {"macos": "https://download.example/veyra.dmg"}})"));
    QPointer<UpdateDialog> shown = shownDialog();
    ASSERT_TRUE(shown);
    // With force_update set there is no later button, and the update button is the only Button
    // child.
    EXPECT_EQ(shown->laterButton(), nullptr);
    EXPECT_EQ(shown->findChildren<Button*>().size(), 1);
    // No message in the configuration: the version line stands alone.
    EXPECT_EQ(shown->message(), QStringLiteral("当前版本：1.2.9"));

    // Neither an outside click nor Escape may close a forced dialog, and the 400 ms wait gives any
    // close time to begin before isClosing is checked.
    QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(shown, Qt::Key_Escape);
    QTest::qWait(400);
    ASSERT_TRUE(shown);
    EXPECT_FALSE(shown->isClosing());

    QTest::mouseClick(shown->updateButton(), Qt::LeftButton);
    finish(std::move(task));
    // Only the update button ends a forced check, and it opens the link exactly once.
    EXPECT_EQ(m_memory.urlOpener->opened().size(), 1);
}

TEST_F(UpdateCheckTest, ShowsNoDialogWhenThereIsNothingToOffer) {
    struct Case {
        const char* name;
        const char* appUpdate;
    };
    // Each row lacks something a dialog needs: a non-empty macOS link, or a latest version newer
    // than 1.2.9.
    const Case cases[] = {
        {"no macos entry",
         R"({"latest_version": "1.3.0", "download_urls": {"windows": "https://w.example"}})"},
        {"empty macos entry", R"({"latest_version": "1.3.0", "download_urls": {"macos": ""}})"},
        {"same version",
         R"({"latest_version": "1.2.9", "download_urls": {"macos": "https://m.example"}})"},
        {"older version",
         R"({"latest_version": "1.2.8", "download_urls": {"macos": "https://m.example"}})"},
        {"no latest version", R"({"download_urls": {"macos": "https://m.example"}})"},
        {"empty latest version",
         R"({"latest_version": "", "download_urls": {"macos": "https://m.example"}})"},
    };
    for (const Case& c : cases) {
        // The task is run to its end before looking, so a dialog shown late would still be caught.
        finish(start(configWith(c.appUpdate)));
        EXPECT_EQ(dialog(), nullptr) << c.name;
    }
}

TEST_F(UpdateCheckTest, FailuresEndTheCheckSilently) {
    // The running version cannot be read.
    m_memory.packageInfo->setFailing(true);
    finish(start(configWith(kNewerWithNotes)));
    EXPECT_EQ(dialog(), nullptr);
    m_memory.packageInfo->setFailing(false);

    // No configuration, no window.
    finish(start(nullptr));
    // A null QPointer window also ends the check without a dialog.
    finish(checkForUpdate(QPointer<QWidget>(), configWith(kNewerWithNotes), m_memory.platform));
    EXPECT_EQ(dialog(), nullptr);

    // No package information facility at all.
    Platform withoutPackageInfo = m_memory.platform;
    // A copy of the platform with no packageInfo at all, used only for this one call.
    withoutPackageInfo.packageInfo.reset();
    finish(checkForUpdate(QPointer<QWidget>(m_window.get()), configWith(kNewerWithNotes),
                          withoutPackageInfo));
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(UpdateCheckTest, AnAddressThatDoesNotParseJustCloses) {
    QCoro::Task<> task = start(configWith(R"({
        "latest_version": "1.3.0", "download_urls": {"macos": "https://exa mple.com/x"}})"));
    UpdateDialog* shown = shownDialog();
    ASSERT_NE(shown, nullptr);
    QTest::mouseClick(shown->updateButton(), Qt::LeftButton);
    finish(std::move(task));
    EXPECT_TRUE(m_memory.urlOpener->opened().isEmpty());
}

TEST_F(UpdateCheckTest, EndsWhenTheWindowGoesAwayUnderTheDialog) {
    QCoro::Task<> task = start(configWith(kNewerWithNotes));
    ASSERT_NE(shownDialog(), nullptr);
    // Destroying the window while the dialog is up must still let the task finish within finish's
    // limit.
    m_window.reset();
    finish(std::move(task));
}

// Writes into docs/screenshots when VEYRA_WRITE_SCREENSHOTS=1, else into a scratch folder.
TEST_F(UpdateCheckTest, Screenshot) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    Theme::apply(*app, ThemeMode::light);
    QTemporaryDir scratch;
    // Unlike the ticket screenshots, this test writes into the source tree only when the variable
    // equals exactly 1.
    const QString directory = qEnvironmentVariable("VEYRA_WRITE_SCREENSHOTS") == QLatin1String("1")
                                  ? QStringLiteral(VEYRA_SOURCE_DIR "/docs/screenshots")
                                  : scratch.path();
    // Filling the window's background from its palette keeps the saved image from showing an
    // unpainted backdrop behind the dialog.
    m_window->setAutoFillBackground(true);
    QCoro::Task<> task = start(configWith(kNewerWithNotes));
    UpdateDialog* shown = shownDialog();
    ASSERT_NE(shown, nullptr);
    QTest::qWait(400);
    EXPECT_TRUE(
        m_window->grab().save(QDir(directory).filePath(QStringLiteral("update_dialog_light.png"))));
    // Dismissing the dialog lets the task end rather than leaving it running past the test.
    QTest::mouseClick(shown->laterButton(), Qt::LeftButton);
    finish(std::move(task));
}

}  // namespace
}  // namespace veyra
