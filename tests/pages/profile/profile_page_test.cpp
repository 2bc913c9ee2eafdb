/*
 * End-to-end tests of the profile page, run through the ProfileTest fixture against a demo
 * backend. Tests change the backend's account style and per-path faults, then call refreshNow or
 * click controls. Results are read back through the fixture's card, tile, stat, notice and overlay
 * helpers, waiting with eventually wherever a result arrives later. Two subclasses swap in their
 * own pieces before the container is built: ProfileSignOutTest supplies a connected tunnel whose
 * disconnect is slow and records the sign-in state, and ProfileLaunchAtLoginTest installs an XDG
 * autostart writer on a temporary directory.
 */
#include "profile_fixture.h"

#include <QCoroTimer>
#include <QTemporaryDir>

#include "components/choice_dialog.h"
#include "components/confirm_dialog.h"
#include "components/switch_row.h"
#include "components/usage_bar.h"
#include "pages/profile/about_dialog.h"
#include "platform/memory/fixed_package_info.h"
#include "platform/system/log_file.h"
#include "platform/system/xdg_launch_at_login.h"
#include "providers/app_container.h"
#include "support/accessibility.h"

namespace veyra::account_test {
namespace {

// The user-info endpoint; faulting it makes a profile refresh fail.
const QString kUserInfoPath = QStringLiteral("/api/v1/getuserinfo");

TEST_F(ProfileTest, ShowsTheSignedInAccountWithThePanelsPlanNameAndEveryTileNamed) {
    // Expected values come from the same signed-in user the page shows, so the checks hold for any
    // demo account data.
    const UserInfo& user = *m_container->authNotifierProvider().value()->user;
    EXPECT_EQ(card()->email(), backend().demoEmail());
    EXPECT_EQ(card()->avatarText(), backend().demoEmail().left(1).toUpper());
    ASSERT_TRUE(user.className());
    // The level is no shop id: the badge carries the panel's name, never "套餐 #<level>".
    EXPECT_EQ(card()->planBadgeText(), *user.className());
    // The UID line uses the id form of uidText, # followed by the number.
    EXPECT_EQ(card()->uidLine(), QStringLiteral("UID: #") + QString::number(*user.id()));
    EXPECT_TRUE(card()->trafficText().contains(QStringLiteral(" / ")));
    EXPECT_EQ(tile(QStringLiteral("关于 Veyra"))->valueText(),
              QStringLiteral("v") + m_platform.packageInfo->packageInfo().version);
    EXPECT_EQ(tile(QStringLiteral("主题外观"))->valueText(),
              themeModeLabel(m_container->themeModeProvider().state()));
    EXPECT_EQ(tile(QStringLiteral("语言"))->valueText(), QStringLiteral("简体中文"));
    EXPECT_EQ(tile(QStringLiteral("邀请好友"))->badgeText(), QStringLiteral("赚佣金"));
    // The node count (stat 2) is polled rather than read once, because it follows the node list
    // rather than the card.
    ASSERT_TRUE(eventually([&] { return stat(2).value != QStringLiteral("0"); }))
        << "the node count follows the node list";
    // An empty string from unnamedControls means no control in the window lacks an accessible
    // name.
    EXPECT_EQ(unnamedControls(m_window.get()), "");
}

TEST_F(ProfileTest, AboutNamesTheEngineAndOpensTheLogDirectory) {
    // aboutText is checked on its own first: the version gets a v prefix and the engine string is
    // copied as given.
    EXPECT_TRUE(aboutText(QStringLiteral("1.2.3"), QStringLiteral("sing-box version 1.13.2"))
                    .startsWith(QStringLiteral("版本 v1.2.3\n引擎：sing-box version 1.13.2\n")));
    QTemporaryDir root;
    const QString logs = root.filePath(QStringLiteral("logs"));
    // Points the log file at a fresh directory, so the opened path can be compared exactly.
    installLogFile(logs);
    profile()->showAboutDialog();
    ConfirmDialog* dialog = openOverlay<ConfirmDialog>();
    ASSERT_NE(dialog, nullptr);
    // This fixture's tunnel has no engine to ask.
    EXPECT_TRUE(dialog->message().contains(QStringLiteral("引擎：未找到 sing-box 引擎")));
    EXPECT_TRUE(dialog->message().contains(QStringLiteral("版本 v")));
    ASSERT_TRUE(press(dialog, QStringLiteral("打开日志目录")));
    // The opened directory is awaited before the exact comparison.
    ASSERT_TRUE(eventually([&] { return !m_platform.urlOpener->openedDirectories().isEmpty(); }));
    EXPECT_EQ(m_platform.urlOpener->openedDirectories(), QStringList{logs});
    EXPECT_TRUE(m_platform.urlOpener->opened().isEmpty()) << "never as an address";
}

TEST_F(ProfileTest, AFailedRefreshSaysWhyAndASuccessfulOneSaysSo) {
    // Every user-info request fails until clearFaults is called.
    setFault(kUserInfoPath, unavailable());
    // F5 while the tab is shown pulls, as a pull past the top does.
    QTest::keyClick(m_window.get(), Qt::Key_F5);
    ASSERT_TRUE(eventually([&] { return noticeStartingWith(QStringLiteral("刷新失败：")); }));
    EXPECT_FALSE(notices().contains(QStringLiteral("刷新成功")));
    // After a failure, the page keeps its body rather than switching to another view.
    EXPECT_TRUE(profile()->isShowingBody()) << "the card stays as it was";
    // The failed pull must be over before the faults are cleared, so the later success notice can
    // only come from the button's own refresh.
    ASSERT_TRUE(eventually([&] { return !profile()->isRefreshing(); }));

    m_backend->clearFaults();
    card()->refreshButton()->click();
    EXPECT_TRUE(eventually([&] { return notices().contains(QStringLiteral("刷新成功")); }));
}

TEST_F(ProfileTest, TheAccountsOtherStatesReadAsTheirOwn) {
    struct Case {
        demo::AccountStyle style;
        QString expiryLeft;  // how the row's left side begins
        QString expiryRight;
        StatText days;
    };
    // Each style is applied with a refresh and checked only by prefix, since the dates and
    // remaining amounts vary. Stat 0 is the days statistic.
    const QList<Case> cases = {
        {demo::AccountStyle::unlimited,
         QStringLiteral("永久有效"),
         QStringLiteral("剩余 "),
         {QStringLiteral("∞"), QString()}},
        {demo::AccountStyle::expired,
         QStringLiteral("已于 "),
         QStringLiteral("已过期"),
         {QStringLiteral("0"), QStringLiteral("天")}},
        // Less than a day ago is expired too, not "剩余 0 天".
        {demo::AccountStyle::justExpired,
         QStringLiteral("已于 "),
         QStringLiteral("已过期"),
         {QStringLiteral("0"), QStringLiteral("天")}},
    };
    for (const Case& c : cases) {
        m_backend->setAccountStyle(c.style);
        refreshNow();
        EXPECT_TRUE(card()->expiryRow().left.startsWith(c.expiryLeft))
            << card()->expiryRow().left.toStdString();
        EXPECT_TRUE(card()->expiryRow().right.startsWith(c.expiryRight))
            << card()->expiryRow().right.toStdString();
        EXPECT_EQ(stat(0), c.days) << c.expiryRight.toStdString();
    }

    m_backend->setAccountStyle(demo::AccountStyle::rich);
    refreshNow();
    // The rich account's balance is large enough to be shown in 万 (stat 3).
    EXPECT_EQ(stat(3), (StatText{QStringLiteral("1.23"), QStringLiteral("万")}));

    // No plan and no traffic: an empty bar, not a full one.
    m_backend->setAccountStyle(demo::AccountStyle::noPlan);
    refreshNow();
    EXPECT_DOUBLE_EQ(card()->usageBar()->fraction(), 0.0);
}

TEST_F(ProfileTest, TheTicketBadgeCountsTicketsInProgressAndVanishesWhenTheCountFails) {
    // The demo account has one open ticket.
    EXPECT_TRUE(eventually([&] {
        // The badge appears only once the ticket count has loaded.
        return tile(QStringLiteral("工单支持"))->badgeText() == QStringLiteral("1条进行中");
    }));

    setFault(QStringLiteral("/api/v1/tickets"), unavailable());
    // Invalidating the stat provider makes it fetch again, this time into the fault, and the badge
    // must clear rather than keep the old count.
    m_container->userStatProvider().invalidate();
    EXPECT_TRUE(
        eventually([&] { return tile(QStringLiteral("工单支持"))->badgeText().isEmpty(); }));
}

TEST_F(ProfileTest, ASecondClickOnTheInviteTileWhileItLoadsIsIgnored) {
    // A 500 refusal delayed by 600 ms keeps the first click busy long enough for the second click
    // to land during it.
    demo::DemoFault slowRefusal;
    slowRefusal.status = 500;
    slowRefusal.delay = std::chrono::milliseconds(600);
    setFault(QStringLiteral("/api/v1/invite/gift"), slowRefusal);
    MenuTile* invite = tile(QStringLiteral("邀请好友"));
    invite->click();
    EXPECT_TRUE(invite->isBusy());
    invite->click();
    ASSERT_TRUE(eventually([&] { return !invite->isBusy(); }));
    // Waits a little past the end, so that a notice from a second request, had one started, would
    // show up before the count of exactly one is checked.
    QTest::qWait(100);
    EXPECT_EQ(notices().size(), 1) << notices().join(QStringLiteral(" | ")).toStdString();
}

TEST_F(ProfileTest, OpeningThePanelInTheBrowserShowsTheAdaptersRefusal) {
    // The adapter's refusal reaches the user as a notice starting with the adapter's name, and
    // nothing is opened.
    tile(QStringLiteral("在浏览器中打开面板"))->click();
    EXPECT_TRUE(eventually([&] { return noticeStartingWith(QStringLiteral("SSPanel")); }))
        << notices().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(m_platform.urlOpener->opened().isEmpty());
}

TEST_F(ProfileTest, CancellingTheSignOutKeepsTheAccount) {
    body()->logoutButton()->click();
    auto* dialog = openOverlay<ConfirmDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), QStringLiteral("确认退出"));
    EXPECT_EQ(dialog->message(), QStringLiteral("确定要退出登录吗？"));
    // Cancel closes the dialog and leaves the session signed in.
    ASSERT_TRUE(press(dialog, QStringLiteral("取消")));
    ASSERT_TRUE(eventually([&] { return shownOverlay<ConfirmDialog>() == nullptr; }));
    EXPECT_TRUE(m_container->authNotifierProvider().isSignedIn());
}

TEST_F(ProfileTest, TheLanguageDialogStoresTheChoiceAndTheTileFollows) {
    tile(QStringLiteral("语言"))->click();
    auto* dialog = openOverlay<ChoiceDialog>();
    ASSERT_NE(dialog, nullptr);
    // Two rows, zh then en; the first is checked because the fixture starts in 简体中文.
    ASSERT_EQ(dialog->rows().size(), 2);
    EXPECT_TRUE(dialog->rows().at(0)->isChecked());
    dialog->rows().at(1)->click();
    // Choosing the second row stores en in the locale provider, and the tile's value text follows
    // it.
    ASSERT_TRUE(eventually([&] { return m_container->localeProvider().state() == AppLocale::en; }));
    EXPECT_TRUE(eventually(
        [&] { return tile(QStringLiteral("语言"))->valueText() == QStringLiteral("English"); }));
}

// The tunnel of a connected session; its disconnect takes a while and notes whether the
// account was still there when it was asked.
class SlowDisconnectTunnel : public RecordingTunnel {
public:
    // Starts connected, so a sign-out finds a live tunnel to end.
    explicit SlowDisconnectTunnel(std::function<bool()> signedIn)
        : m_signedIn(std::move(signedIn)) {
        become(TunnelStatus::connected);
    }
    QCoro::Task<> disconnect() override {
        // Taken before the wait, so it records whether the account still existed when the
        // disconnect was requested.
        signedInWhenAsked = m_signedIn();
        // A 300 ms pause before reporting disconnected, long enough that a sign-out which did not
        // wait for it would be seen under a connected tunnel.
        QTimer timer;
        timer.start(300);
        co_await timer;
        become(TunnelStatus::disconnected);
    }
    // Stays empty until disconnect is called.
    std::optional<bool> signedInWhenAsked;

private:
    std::function<bool()> m_signedIn;
};

class ProfileSignOutTest : public ProfileTest {
protected:
    // Every tunnel the container creates is a SlowDisconnectTunnel. The factory hands ownership to
    // its caller and keeps only a raw pointer in m_tunnel, which refers to the most recently built
    // tunnel.
    TunnelServiceFactory tunnelFactory() override {
        return [this] {
            auto tunnel = std::make_unique<SlowDisconnectTunnel>(
                [this] { return m_container->authNotifierProvider().isSignedIn(); });
            m_tunnel = tunnel.get();
            return tunnel;
        };
    }
    SlowDisconnectTunnel* m_tunnel = nullptr;
};

TEST_F(ProfileSignOutTest, SigningOutWhileConnectedEndsTheConnectionFirst) {
    ASSERT_EQ(m_container->tunnelServiceProvider().status(), TunnelStatus::connected);
    std::optional<TunnelStatus> statusAtSignOut;
    // Records the tunnel status at the first change that shows the session signed out; later
    // changes leave it alone.
    watchChanges(&m_container->authNotifierProvider(), m_window.get(), [&] {
        if (!statusAtSignOut &&
            m_container->authNotifierProvider().phase() == SessionPhase::signedOut) {
            statusAtSignOut = m_tunnel->status();
        }
    });
    body()->logoutButton()->click();
    auto* dialog = openOverlay<ConfirmDialog>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(press(dialog, QStringLiteral("退出")));

    ASSERT_TRUE(eventually([&] { return statusAtSignOut.has_value(); }));
    // The disconnect was asked for while still signed in, and sign-out came only after the tunnel
    // reported disconnected.
    EXPECT_EQ(m_tunnel->signedInWhenAsked, std::optional<bool>(true));
    EXPECT_EQ(*statusAtSignOut, TunnelStatus::disconnected) << "signed out under a live tunnel";
}

class ProfileLaunchAtLoginTest : public ProfileTest {
protected:
    void beforeContainer() override {
        // The autostart writer works in a temporary directory, so turning the switch on touches
        // nothing outside the test. It is set before the container is built, so the container
        // takes it up.
        auto xdg = std::make_shared<XdgLaunchAtLogin>(m_autostartDir.path());
        xdg->setup(QStringLiteral("Veyra"), QStringLiteral("/opt/veyra/bin/veyra"));
        m_platform.platform.launchAtLogin = xdg;
    }
    QTemporaryDir m_autostartDir;
};

TEST_F(ProfileLaunchAtLoginTest, TheSwitchWritesAndRemovesTheAutostartEntry) {
    SwitchRow* row = body()->launchAtLoginRow();
    // No entry exists at first, so the switch starts off.
    EXPECT_FALSE(row->isChecked());
    row->switchButton()->click();
    EXPECT_TRUE(m_container->autostartProvider().state());
    EXPECT_TRUE(row->isChecked());
    // Turning the switch on writes exactly one file, whose Exec line holds the executable path as
    // execValue formats it.
    ASSERT_EQ(QDir(m_autostartDir.path()).entryList(QDir::Files).size(), 1);
    QFile file(m_autostartDir.filePath(QDir(m_autostartDir.path()).entryList(QDir::Files).at(0)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll())
                    .contains(QStringLiteral("Exec=") +
                              XdgLaunchAtLogin::execValue(QStringLiteral("/opt/veyra/bin/veyra"))));

    // Turning the switch off again removes the file and clears the provider's state.
    row->switchButton()->click();
    EXPECT_FALSE(m_container->autostartProvider().state());
    EXPECT_TRUE(QDir(m_autostartDir.path()).entryList(QDir::Files).isEmpty());
}

}  // namespace
}  // namespace veyra::account_test
