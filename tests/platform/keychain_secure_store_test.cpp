/*
 * Tests KeychainSecureStore against a real secret service, running each scenario as a registered
 * role in a child process with a private HOME. One role points the session bus at a socket that
 * does not exist and expects every store call to throw SecureStoreError. The other runs under
 * secretServiceWrapper and checks write, read, overwrite, remove, removeAll and a restart with a
 * legacy key. The store keeps an index entry under indexKey(); its constructor's second argument
 * names extra keys that removeAll also clears. The parent checks that the child's output never
 * contains kSecret and that no clear-text file is left in HOME.
 */
#include "platform/securestore/keychain_secure_store.h"
#include "child_role.h"
#include "secret_service_session.h"
#include "support/coro_test.h"

#include <QCoroSignal>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <qt6keychain/keychain.h>

namespace veyra {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A distinctive value, so the substring checks on error messages and child output cannot match by
// chance.
const QString kSecret = QStringLiteral("tok-3f9a-very-secret");

// --- Roles played in a child process -------------------------------------------------------

void everyCallFailsWithoutASecretService() {
    // Runs in the child started by runChildRole; the VEYRA_CHILD_ROLE line after the function
    // registers it under its role name.
    KeychainSecureStore store;
    const auto writeError =
        expectThrows<SecureStoreError>(store.write(QStringLiteral("nimbo_auth_token"), kSecret));
    ASSERT_TRUE(writeError);
    // The write error's message must not contain the value that was being written.
    EXPECT_THAT(writeError->message().toStdString(), Not(HasSubstr(kSecret.toStdString())));
    EXPECT_TRUE(expectThrows<SecureStoreError>(store.read(QStringLiteral("nimbo_auth_token"))));
    EXPECT_TRUE(expectThrows<SecureStoreError>(store.remove(QStringLiteral("nimbo_auth_token"))));
    EXPECT_TRUE(expectThrows<SecureStoreError>(store.removeAll()));
}
VEYRA_CHILD_ROLE(QStringLiteral("keychain-unavailable"), everyCallFailsWithoutASecretService);

// An entry written behind the store's back, as an older version might have left it.
void writeUnindexedEntry(const QString& key, const QString& value) {
    // Writes through QtKeychain directly, under the same "veyra" service name the restarted store
    // uses. Going around the store means the key is never added to the index.
    QKeychain::WritePasswordJob job(QStringLiteral("veyra"));
    // Keeps this stack-allocated job from deleting itself once it finishes.
    job.setAutoDelete(false);
    job.setKey(key);
    job.setTextData(value);
    // The awaiter is created before start(), so a finished signal emitted early cannot be missed.
    auto finished = qCoro(&job, &QKeychain::Job::finished);
    job.start();
    await(std::move(finished));
    ASSERT_EQ(job.error(), QKeychain::NoError) << job.errorString().toStdString();
}

void roundTripThroughTheSecretService() {
    {
        // The inner scope ends this store before the legacy entry is written and the store is
        // "restarted".
        KeychainSecureStore store;
        EXPECT_EQ(await(store.read(QStringLiteral("nimbo_auth_token"))), std::nullopt);
        await(store.write(QStringLiteral("nimbo_auth_token"), kSecret));
        EXPECT_EQ(await(store.read(QStringLiteral("nimbo_auth_token"))), kSecret);
        await(store.write(QStringLiteral("nimbo_auth_token"), QStringLiteral("second")));
        await(store.write(QStringLiteral("nimbo_email"), QStringLiteral("li@example.com")));
        EXPECT_EQ(await(store.read(QStringLiteral("nimbo_auth_token"))), QStringLiteral("second"));

        await(store.remove(QStringLiteral("nimbo_email")));
        // Removing a key that is already gone must not throw.
        await(store.remove(QStringLiteral("nimbo_email")));  // absent: not an error
        EXPECT_EQ(await(store.read(QStringLiteral("nimbo_email"))), std::nullopt);
        await(store.write(QStringLiteral("nimbo_email"), QStringLiteral("again@example.com")));
    }
    ASSERT_NO_FATAL_FAILURE(
        writeUnindexedEntry(QStringLiteral("nimbo_aes_key"), QStringLiteral("legacy")));

    // The next start of the app: a new store, knowing the legacy key only by name.
    KeychainSecureStore restarted(QStringLiteral("veyra"), {QStringLiteral("nimbo_aes_key")});
    EXPECT_EQ(await(restarted.read(QStringLiteral("nimbo_email"))),
              QStringLiteral("again@example.com"));
    await(restarted.removeAll());
    // After removeAll, every key must read as absent, including the legacy key and the index entry
    // itself.
    for (const QString& key : {QStringLiteral("nimbo_auth_token"), QStringLiteral("nimbo_email"),
                               QStringLiteral("nimbo_aes_key"), KeychainSecureStore::indexKey()}) {
        EXPECT_EQ(await(restarted.read(key)), std::nullopt) << key.toStdString();
    }
    // A store that works after a wipe, as the recovery after a failed write needs.
    await(restarted.write(QStringLiteral("nimbo_auth_token"), QStringLiteral("after-wipe")));
    // A fresh default store must read the value written after the wipe.
    EXPECT_EQ(await(KeychainSecureStore().read(QStringLiteral("nimbo_auth_token"))),
              QStringLiteral("after-wipe"));
}
VEYRA_CHILD_ROLE(QStringLiteral("keychain-round-trip"), roundTripThroughTheSecretService);

// --- Tests -----------------------------------------------------------------------------------

TEST(KeychainSecureStore, WithoutASecretServiceEveryCallFailsAndNothingLandsOnDisk) {
    QTemporaryDir home;
    QProcessEnvironment environment = privateHome(home.path());
    // The bus address points into the empty temporary home, where no socket is ever created.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + home.filePath(QStringLiteral("no-bus")));

    const ChildRoleResult result =
        runChildRole(QStringLiteral("keychain-unavailable"), environment);

    EXPECT_TRUE(result.passed()) << result.output.toStdString();
    EXPECT_THAT(result.output.toStdString(), Not(HasSubstr(kSecret.toStdString())));
    // No file may appear under HOME, which shows that the store does not fall back to writing on
    // disk.
    EXPECT_EQ(filesUnder(home.path()), QStringList());
}

TEST(KeychainSecureStore, RoundTripThroughARealSecretService) {
    QTemporaryDir home;
    QProcessEnvironment environment = privateHome(home.path());
    const QStringList wrapper = secretServiceWrapper(environment, home.path());
    // An empty wrapper means dbus-run-session or the keyring daemon is unavailable, so the test is
    // skipped rather than failed.
    if (wrapper.isEmpty()) {
        GTEST_SKIP() << "needs dbus-run-session and gnome-keyring-daemon (packages dbus, "
                        "gnome-keyring)";
    }

    const ChildRoleResult result =
        runChildRole(QStringLiteral("keychain-round-trip"), environment, wrapper);

    EXPECT_TRUE(result.passed()) << result.output.toStdString();
    EXPECT_THAT(result.output.toStdString(), Not(HasSubstr(kSecret.toStdString())));
    // Only the keyring daemon's own encrypted files, never a clear-text copy.
    EXPECT_EQ(filesBesidesTheKeyring(home.path()), QStringList());
}

}  // namespace
}  // namespace veyra
