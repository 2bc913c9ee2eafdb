/*
 * Tests the secure-store module loaded by SecureStoreModuleLoader, both wired through
 * OnDemandSecureStore as the app does and called directly. The round-trip test runs this binary
 * again as a child role on a private session bus with its own keyring. The parent then checks that
 * the secret appears neither in the child's output nor in the preferences file, and that nothing
 * else was written into the private home. The other tests cover a missing module and where the
 * module path comes from: the directory given, VEYRA_PLUGIN_DIR, or the app's own directory.
 */
#include "child_role.h"
#include "platform/memory/memory_preferences_store.h"
#include "platform/system/on_demand_secure_store.h"
#include "platform/system/qsettings_preferences_store.h"
#include "platform/system/secure_store_module_loader.h"
#include "secret_service_session.h"
#include "support/coro_test.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace veyra {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const QString kModuleTokenName = QStringLiteral("nimbo_auth_token");
// A distinctive value, so a plain substring search of output and files finds any copy of it.
const QString kModuleSecret = QStringLiteral("tok-7c21-module-secret");

QString builtModuleDirectory() {
    // VEYRA_BIN_DIR is a string literal joined to this one at compile time.
    return QStringLiteral(VEYRA_BIN_DIR "/../lib/veyra/plugins");
}

// The app's own wiring: the module's store, opened on demand.
OnDemandSecureStore storeOverModule(std::shared_ptr<PreferencesStore> preferences) {
    // The loader is captured by the opener, so it lives as long as the store that may still open
    // it.
    auto loader = std::make_shared<SecureStoreModuleLoader>(builtModuleDirectory());
    return OnDemandSecureStore(
        [loader]() -> std::shared_ptr<SecureStore> { return loader->create(); },
        std::move(preferences));
}

// --- Played in a child process on a session bus with a keyring of its own --------------------

void keepsAnEntryAcrossRunsThroughTheModule() {
    // HOME is the private home set by the parent, so this is the same veyra.ini the parent
    // inspects afterwards.
    const QString preferencesFile = qEnvironmentVariable("HOME") + QStringLiteral("/veyra.ini");
    {
        OnDemandSecureStore store =
            storeOverModule(std::make_shared<QSettingsPreferencesStore>(preferencesFile));
        // With fresh preferences and no flag, this read gives nothing without opening the module.
        EXPECT_EQ(await(store.read(kModuleTokenName)), std::nullopt);
        await(store.write(kModuleTokenName, kModuleSecret));
        EXPECT_EQ(await(store.read(kModuleTokenName)), kModuleSecret);
    }
    // The next run: new objects over the same preferences file and keyring.
    auto preferences = std::make_shared<QSettingsPreferencesStore>(preferencesFile);
    OnDemandSecureStore restarted = storeOverModule(preferences);
    EXPECT_EQ(await(restarted.read(kModuleTokenName)), kModuleSecret);

    await(restarted.removeAll());
    EXPECT_EQ(preferences->getBool(OnDemandSecureStore::flagKey()), false);
    // Gone from the keyring itself, not only hidden by the flag.
    const std::unique_ptr<SecureStore> direct =
        SecureStoreModuleLoader(builtModuleDirectory()).create();
    EXPECT_EQ(await(direct->read(kModuleTokenName)), std::nullopt);
}
VEYRA_CHILD_ROLE(QStringLiteral("securestore-module-round-trip"),
                 keepsAnEntryAcrossRunsThroughTheModule);

// --- Tests -----------------------------------------------------------------------------------

TEST(SecureStoreModule, KeepsAnEntryAcrossRunsThroughARealSecretService) {
    QTemporaryDir home;
    QProcessEnvironment environment = privateHome(home.path());
    const QStringList wrapper = secretServiceWrapper(environment, home.path());
    if (wrapper.isEmpty()) {
        GTEST_SKIP() << "needs dbus-run-session and gnome-keyring-daemon (packages dbus, "
                        "gnome-keyring)";
    }

    const ChildRoleResult result =
        runChildRole(QStringLiteral("securestore-module-round-trip"), environment, wrapper);

    EXPECT_TRUE(result.passed()) << result.output.toStdString();
    // A failed comparison in the child would print its values, so this also catches leaks through
    // test output.
    EXPECT_THAT(result.output.toStdString(), Not(HasSubstr(kModuleSecret.toStdString())));
    // The preferences hold the flag, never the secret; the rest is the keyring's own files.
    EXPECT_EQ(filesBesidesTheKeyring(home.path()), QStringList{QStringLiteral("veyra.ini")});
    QFile preferences(home.filePath(QStringLiteral("veyra.ini")));
    ASSERT_TRUE(preferences.open(QIODevice::ReadOnly));
    EXPECT_THAT(preferences.readAll().toStdString(), Not(HasSubstr(kModuleSecret.toStdString())));
}

TEST(SecureStoreModule, AMissingModuleFailsEveryCallWithSecureStoreError) {
    auto loader = std::make_shared<SecureStoreModuleLoader>(QStringLiteral("/nonexistent/plugins"));
    // With the flag set to true, every call below tries to open the module and gets the loader's
    // error.
    EXPECT_THROW(loader->create(), SecureStoreError);

    auto preferences = std::make_shared<MemoryPreferencesStore>();
    preferences->setBool(OnDemandSecureStore::flagKey(), true);
    OnDemandSecureStore store(
        [loader]() -> std::shared_ptr<SecureStore> { return loader->create(); }, preferences);
    EXPECT_TRUE(expectThrows<SecureStoreError>(store.read(kModuleTokenName)));
    EXPECT_TRUE(expectThrows<SecureStoreError>(store.write(kModuleTokenName, kModuleSecret)));
    EXPECT_TRUE(expectThrows<SecureStoreError>(store.remove(kModuleTokenName)));
    EXPECT_TRUE(expectThrows<SecureStoreError>(store.removeAll()));
}

TEST(SecureStoreModule, TheModuleIsFoundWhereTheAppLooks) {
    const QString fileName = SecureStoreModuleLoader::moduleFileName();
    const QString besideTheApp =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/veyra/plugins/") + fileName;
    const struct {
        const char* name;
        QString directory;
        QByteArray environment;
        QString path;
    } cases[] = {
        {"by default beside the app", {}, {}, besideTheApp},
        {"where the environment points", {}, "/opt/plugins", u"/opt/plugins/" + fileName},
        {"in the directory given", QStringLiteral("/given"), "/opt/plugins", u"/given/" + fileName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty value unsets the variable, so the host environment cannot affect the default
        // case.
        if (c.environment.isEmpty()) {
            qunsetenv("VEYRA_PLUGIN_DIR");
        } else {
            qputenv("VEYRA_PLUGIN_DIR", c.environment);
        }
        EXPECT_EQ(SecureStoreModuleLoader(c.directory).modulePath(), c.path);
    }
    // Unset again so later tests do not inherit the last case's value.
    qunsetenv("VEYRA_PLUGIN_DIR");

    // And the build puts it there for the app.
    EXPECT_NE(SecureStoreModuleLoader(builtModuleDirectory()).create(), nullptr);
}

}  // namespace
}  // namespace veyra
