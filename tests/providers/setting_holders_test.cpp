/*
 * Tests the persisted setting holders that an AppContainer exposes (theme, locale, switches, last
 * server id, autostart) over a memory platform. restart() builds a new container on the same
 * preferences store, so a value written by one container is what the next one starts with.
 * Parameterised cases fix how stored text maps to an enum, including the fallback for text that
 * does not match. Other cases cover a failing store, holders with no store, and an autostart
 * facility that fails or is absent.
 */
#include "providers/app_container.h"
#include "providers/autostart_notifier.h"
#include "providers/setting_notifiers.h"

#include "support/console_capture.h"

#include "platform/memory/memory_platform.h"

#include <QSignalSpy>

#include <gmock/gmock.h>

#include <memory>
#include <optional>

namespace veyra {
namespace {

using ::testing::ElementsAre;
using Operation = MemoryLaunchAtLogin::Operation;

class SettingHoldersTest : public ::testing::Test {
protected:
    MemoryPlatform m_memory = makeMemoryPlatform();

    // A fresh container over the same platform: what the next run of the app would see.
    std::unique_ptr<AppContainer> restart(bool autostartEnabled = false) {
        // Only the preferences and the platform are shared between containers; the other
        // dependencies are null. autostartEnabled is handed over as the flag read at startup.
        return std::make_unique<AppContainer>(nullptr, nullptr, nullptr, m_memory.preferences,
                                              autostartEnabled, m_memory.platform);
    }
};

struct ThemeCase {
    std::optional<QString> stored;
    ThemeMode expected;
};

class ThemeModeTest : public SettingHoldersTest, public ::testing::WithParamInterface<ThemeCase> {};

TEST_P(ThemeModeTest, ReadsTheStoredMode) {
    if (GetParam().stored) {
        m_memory.preferences->setString(QStringLiteral("nimbo_theme_mode"), *GetParam().stored);
    }
    EXPECT_EQ(restart()->themeModeProvider().state(), GetParam().expected);
}

// Only the exact lowercase names match. "Dark", an unknown name or a missing value all read as
// system.
INSTANTIATE_TEST_SUITE_P(StoredValues, ThemeModeTest,
                         ::testing::Values(ThemeCase{QStringLiteral("light"), ThemeMode::light},
                                           ThemeCase{QStringLiteral("dark"), ThemeMode::dark},
                                           ThemeCase{QStringLiteral("system"), ThemeMode::system},
                                           ThemeCase{QStringLiteral("Dark"), ThemeMode::system},
                                           ThemeCase{QStringLiteral("sepia"), ThemeMode::system},
                                           ThemeCase{std::nullopt, ThemeMode::system}));

TEST_F(SettingHoldersTest, ThemeModeIsStoredByName) {
    const auto container = restart();
    container->themeModeProvider().set(ThemeMode::dark);
    EXPECT_EQ(m_memory.preferences->getString(QStringLiteral("nimbo_theme_mode")),
              QStringLiteral("dark"));
    container->themeModeProvider().set(ThemeMode::system);
    EXPECT_EQ(m_memory.preferences->getString(QStringLiteral("nimbo_theme_mode")),
              QStringLiteral("system"));
}

struct LocaleCase {
    std::optional<QString> stored;
    AppLocale expected;
};

class LocaleTest : public SettingHoldersTest, public ::testing::WithParamInterface<LocaleCase> {};

TEST_P(LocaleTest, ReadsTheStoredLocale) {
    if (GetParam().stored) {
        m_memory.preferences->setString(QStringLiteral("nimbo_locale"), *GetParam().stored);
    }
    EXPECT_EQ(restart()->localeProvider().state(), GetParam().expected);
}

// Only "en" and "zh" are recognised; anything else, including "en_US" or a missing value, reads as
// zh.
INSTANTIATE_TEST_SUITE_P(StoredValues, LocaleTest,
                         ::testing::Values(LocaleCase{QStringLiteral("en"), AppLocale::en},
                                           LocaleCase{QStringLiteral("zh"), AppLocale::zh},
                                           LocaleCase{QStringLiteral("fr"), AppLocale::zh},
                                           LocaleCase{QStringLiteral("en_US"), AppLocale::zh},
                                           LocaleCase{std::nullopt, AppLocale::zh}));

TEST_F(SettingHoldersTest, LocaleIsStoredAsItsCode) {
    restart()->localeProvider().set(AppLocale::en);
    EXPECT_EQ(m_memory.preferences->getString(QStringLiteral("nimbo_locale")),
              QStringLiteral("en"));
    // The code written by one container is read back by the next.
    EXPECT_EQ(restart()->localeProvider().state(), AppLocale::en);
}

TEST_F(SettingHoldersTest, BoolSettingsPersistAcrossRuns) {
    {
        const auto first = restart();
        EXPECT_FALSE(first->tunModeProvider().state());
        EXPECT_FALSE(first->lanProxyEnabledProvider().state());
        // Turning the switch from false to true emits exactly one changed signal.
        QSignalSpy changes(&first->tunModeProvider(), &ProviderBase::changed);
        first->tunModeProvider().setValue(true);
        EXPECT_EQ(changes.count(), 1);
    }
    const auto second = restart();
    EXPECT_TRUE(second->tunModeProvider().state());
    EXPECT_FALSE(second->lanProxyEnabledProvider().state()) << "each switch has its own key";
    EXPECT_EQ(m_memory.preferences->getBool(QStringLiteral("nimbo_tun_mode")), true);

    second->lanProxyEnabledProvider().setValue(true);
    EXPECT_EQ(m_memory.preferences->getBool(QStringLiteral("nimbo_lan_proxy")), true);
}

TEST_F(SettingHoldersTest, LastServerIdStartsFromTheStoreAndIsWrittenBack) {
    EXPECT_EQ(restart()->lastServerIdProvider().state(), std::nullopt);

    // The container that sets the value is discarded at once; the write-through to preferences is
    // what lets a later container start from 42.
    restart()->lastServerIdProvider().set(42);
    EXPECT_EQ(m_memory.preferences->getInt(QStringLiteral("nimbo_last_server_id")), 42);
    EXPECT_EQ(restart()->lastServerIdProvider().state(), 42);
}

// A true value is stored, but the store fails from then on. Reading falls back to the default
// false, and setValue still changes the in-memory state. The failed write produces a single
// console line that names the key, and nothing is thrown.
TEST_F(SettingHoldersTest, AnUnreachableStoreKeepsDefaultsAndTheNewStateWithoutThrowing) {
    m_memory.preferences->setBool(QStringLiteral("nimbo_tun_mode"), true);
    m_memory.preferences->setFailing(true);
    ConsoleCapture console;

    const auto container = restart();
    EXPECT_FALSE(container->tunModeProvider().state());
    container->tunModeProvider().setValue(true);

    EXPECT_TRUE(container->tunModeProvider().state());
    EXPECT_THAT(
        console.lines(),
        ElementsAre(QStringLiteral("[settings] cannot store nimbo_tun_mode: 偏好设置不可用")));
}

// Holders built without a store still keep values in memory, and start from their defaults.
TEST_F(SettingHoldersTest, HoldersWithoutAStoreKeepTheirDefaults) {
    BoolSettingNotifier lan(nullptr, QStringLiteral("nimbo_lan_proxy"));
    lan.setValue(true);
    EXPECT_TRUE(lan.state());
    EXPECT_EQ(LastServerIdNotifier(nullptr).state(), std::nullopt);
}

// ---- AutostartNotifier ----------------------------------------------------------------------

class AutostartTest : public SettingHoldersTest {
protected:
    // Each autostart test registers the launch-at-login facility first, with the app name and an
    // empty second argument.
    void SetUp() override { m_memory.launchAtLogin->setup(QStringLiteral("Veyra"), QString()); }
};

// The initial state is the flag passed at startup, whatever the facility reports.
TEST_F(AutostartTest, StartsWithTheFlagStartupRead) {
    EXPECT_TRUE(restart(true)->autostartProvider().state());
    EXPECT_FALSE(restart(false)->autostartProvider().state());
}

TEST_F(AutostartTest, ToggleRegistersAndFlipsTheState) {
    const auto container = restart(false);
    AutostartNotifier& autostart = container->autostartProvider();

    // toggle() returns true on success and flips both the notifier state and the facility's
    // registration; the second toggle turns both off again.
    EXPECT_TRUE(autostart.toggle());
    EXPECT_TRUE(autostart.state());
    EXPECT_TRUE(m_memory.launchAtLogin->enabledState());

    EXPECT_TRUE(autostart.toggle());
    EXPECT_FALSE(autostart.state());
    EXPECT_FALSE(m_memory.launchAtLogin->enabledState());
}

// When enabling fails, toggle() returns false, the state stays off, no changed signal is emitted,
// and exactly one line is logged.
TEST_F(AutostartTest, AFailedToggleKeepsTheStateAndLogs) {
    m_memory.launchAtLogin->setFailing(Operation::Enable, true);
    const auto container = restart(false);
    AutostartNotifier& autostart = container->autostartProvider();
    QSignalSpy changes(&autostart, &ProviderBase::changed);
    ConsoleCapture console;

    EXPECT_FALSE(autostart.toggle());

    EXPECT_FALSE(autostart.state());
    EXPECT_EQ(changes.count(), 0);
    EXPECT_THAT(console.lines(),
                ElementsAre(QStringLiteral("[autostart] toggle failed: 开机自启设置失败")));
}

// With no facility at all, the toggle fails, the startup value true stays, and exactly one
// prefixed failure line is logged.
TEST_F(AutostartTest, WithoutTheFacilityEveryToggleFails) {
    AutostartNotifier autostart(nullptr, true);
    ConsoleCapture console;

    EXPECT_FALSE(autostart.toggle());
    EXPECT_TRUE(autostart.state());
    ASSERT_EQ(console.lines().size(), 1);
    EXPECT_TRUE(console.lines().first().startsWith(QStringLiteral("[autostart] toggle failed: ")));
}

}  // namespace
}  // namespace veyra
