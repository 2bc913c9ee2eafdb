/*
 * Tests OnDemandSecureStore, which opens its underlying SecureStore only when needed and keeps a
 * boolean flag in the preferences saying whether entries may exist. Each test builds the store
 * through makeStore. Its opener counts openings, records the flag as it stood at opening time, and
 * returns either m_backing or what m_open yields. The tests check several rules. Reads, removes
 * and wipes must not open the store while the flag is absent or false. A write sets the flag
 * before opening. Only a successful removeAll clears the flag. Keys that an earlier app version
 * left in the preferences stand in for a missing flag.
 */
#include "platform/system/on_demand_secure_store.h"
#include "platform/memory/memory_preferences_store.h"
#include "platform/memory/memory_secure_store.h"
#include "support/coro_test.h"

#include <QCoroTimer>

#include <gmock/gmock.h>

#include <functional>

namespace veyra {
namespace {

using namespace std::chrono_literals;

const QString kToken = QStringLiteral("nimbo_auth_token");
// Passed to makeStore as an earlier-version key. Its presence in the preferences, with no flag
// stored, makes the store look for entries.
const QString kExpiry = QStringLiteral("nimbo_login_expiry");

// A store whose removeAll() finishes only on a later turn of the event loop, so that other
// calls can start while it runs.
class SlowWipeSecureStore : public MemorySecureStore {
public:
    // The 20 ms sleep lets a write that starts during the wipe finish before the entries are
    // cleared, which AWriteDuringARemoveAllKeepsTheFlag depends on.
    QCoro::Task<> removeAll() override {
        co_await QCoro::sleepFor(20ms);
        co_await MemorySecureStore::removeAll();
    }
};

class OnDemandSecureStoreTest : public ::testing::Test {
protected:
    // A store that opens m_backing, or what m_open gives when set, and counts the openings.
    OnDemandSecureStore makeStore(QStringList earlierVersionKeys = {}) {
        return OnDemandSecureStore(
            [this]() -> std::shared_ptr<SecureStore> {
                ++m_openings;
                try {
                    // flag() can throw AppError when the preferences are set failing. In that case
                    // the capture is emptied rather than left holding a stale value.
                    m_flagWhenOpened = flag();
                } catch (const AppError&) {
                    m_flagWhenOpened.reset();
                }
                // Tests set m_open to a throwing opener and reset it to nullptr to fall back on
                // m_backing. The lambda reads both members at call time, so a change affects
                // stores that are already built.
                if (m_open) {
                    return m_open();
                }
                return m_backing;
            },
            m_preferences, std::move(earlierVersionKeys));
    }
    std::optional<bool> flag() const {
        return m_preferences->getBool(OnDemandSecureStore::flagKey());
    }
    void setFlag(bool value) { m_preferences->setBool(OnDemandSecureStore::flagKey(), value); }

    // Shared between stores made one after another, so a second makeStore behaves like the next
    // run of the app over the same keyring.
    std::shared_ptr<MemorySecureStore> m_backing = std::make_shared<MemorySecureStore>();
    std::shared_ptr<MemoryPreferencesStore> m_preferences =
        std::make_shared<MemoryPreferencesStore>();
    std::function<std::shared_ptr<SecureStore>()> m_open;
    int m_openings = 0;
    std::optional<bool> m_flagWhenOpened;
};

// A labelled operation, so one loop can run each SecureStore call against the same setup.
struct Call {
    const char* name;
    std::function<QCoro::Task<>(SecureStore&)> run;
};

const Call kRead{"read", [](SecureStore& s) -> QCoro::Task<> { co_await s.read(kToken); }};
const Call kWrite{"write", [](SecureStore& s) -> QCoro::Task<> {
                      co_await s.write(kToken, QStringLiteral("t"));
                  }};
const Call kRemove{"remove", [](SecureStore& s) -> QCoro::Task<> { co_await s.remove(kToken); }};
const Call kRemoveAll{"removeAll", [](SecureStore& s) -> QCoro::Task<> { co_await s.removeAll(); }};

TEST_F(OnDemandSecureStoreTest, WithNothingStoredNoCallOpensTheStore) {
    // An entry the flag does not cover is never looked for: the flag alone decides.
    m_backing->setContents({{kToken, QStringLiteral("orphan")}});
    // Covers a first run (no flag) and the state after a wipe (flag false). Both must leave the
    // flag exactly as it was.
    for (const std::optional<bool> stored : {std::optional<bool>(), std::optional<bool>(false)}) {
        for (const Call& call : {kRead, kRemove, kRemoveAll}) {
            SCOPED_TRACE(std::string(call.name) + (stored ? " after a wipe" : " on a first run"));
            // Fresh preferences for each pass, so a flag from an earlier pass does not carry over.
            // m_openings is not reset, so the zero check covers all six passes together.
            m_preferences = std::make_shared<MemoryPreferencesStore>();
            if (stored) {
                setFlag(*stored);
            }
            OnDemandSecureStore store = makeStore();

            await(call.run(store));

            EXPECT_EQ(m_openings, 0);
            EXPECT_EQ(flag(), stored);
        }
    }
    // With no flag, the read gives nothing even though m_backing holds an entry. An empty calls()
    // list shows the backing store was never touched.
    OnDemandSecureStore store = makeStore();
    EXPECT_EQ(await(store.read(kToken)), std::nullopt);
    EXPECT_EQ(m_backing->calls(), QStringList());
}

TEST_F(OnDemandSecureStoreTest, AWriteSetsTheFlagFirstAndOpensTheStoreOnce) {
    OnDemandSecureStore store = makeStore();

    await(store.write(kToken, QStringLiteral("secret")));
    await(store.write(QStringLiteral("nimbo_email"), QStringLiteral("li@example.com")));

    // Two writes and a single opening show the opened store is kept for later calls.
    // m_flagWhenOpened being true shows the flag was saved before opening.
    EXPECT_EQ(m_openings, 1);
    EXPECT_EQ(m_flagWhenOpened, true);
    EXPECT_EQ(flag(), true);
    EXPECT_EQ(m_backing->value(kToken), QStringLiteral("secret"));

    // The next run finds the entry through the flag.
    OnDemandSecureStore restarted = makeStore();
    EXPECT_EQ(await(restarted.read(kToken)), QStringLiteral("secret"));
}

// A failed wipe may leave entries behind, so the flag must stay true.
TEST_F(OnDemandSecureStoreTest, ARemoveAllClearsTheFlagOnlyWhenItSucceeds) {
    const struct {
        const char* name;
        bool fails;
        std::optional<bool> flagAfter;
    } cases[] = {
        {"succeeds", false, false},
        {"fails", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new backing store per case, so the failure switch of one case does not reach the next.
        m_backing = std::make_shared<MemorySecureStore>();
        setFlag(true);
        m_backing->setContents({{kToken, QStringLiteral("secret")}});
        m_backing->setAlwaysFailing(MemorySecureStore::Operation::RemoveAll, c.fails);
        OnDemandSecureStore store = makeStore();

        if (c.fails) {
            EXPECT_TRUE(expectThrows<SecureStoreError>(store.removeAll()));
        } else {
            await(store.removeAll());
        }

        EXPECT_EQ(flag(), c.flagAfter);
    }
}

TEST_F(OnDemandSecureStoreTest, AWriteDuringARemoveAllKeepsTheFlag) {
    auto slow = std::make_shared<SlowWipeSecureStore>();
    m_backing = slow;
    setFlag(true);
    OnDemandSecureStore store = makeStore();

    // The wipe is held unawaited while the write runs inside its delay. Although the wipe later
    // succeeds, the flag must stay true because the new entry exists.
    QCoro::Task<> wipe = store.removeAll();
    await(store.write(kToken, QStringLiteral("new")));
    await(std::move(wipe));

    EXPECT_EQ(flag(), true);
}

TEST_F(OnDemandSecureStoreTest, AFailingStoreStillFails) {
    setFlag(true);
    m_backing->setAllFailing(true);
    OnDemandSecureStore store = makeStore();
    for (const Call& call : {kRead, kWrite, kRemove, kRemoveAll}) {
        SCOPED_TRACE(call.name);
        EXPECT_TRUE(expectThrows<SecureStoreError>(call.run(store)));
    }
    // Failures from an opened store propagate as they are, including a failed removeAll, and none
    // of them clears the flag.
    EXPECT_EQ(flag(), true);
}

TEST_F(OnDemandSecureStoreTest, AStoreThatCannotBeOpenedFailsEveryCallAndIsTriedAgain) {
    setFlag(true);
    m_open = []() -> std::shared_ptr<SecureStore> {
        throw SecureStoreError(QStringLiteral("系统密钥服务不可用"));
    };
    OnDemandSecureStore store = makeStore();
    for (const Call& call : {kRead, kWrite, kRemove, kRemoveAll}) {
        SCOPED_TRACE(call.name);
        EXPECT_TRUE(expectThrows<SecureStoreError>(call.run(store)));
    }
    // Four calls and four openings: a failed opening is not remembered, so each call tries again.
    EXPECT_EQ(m_openings, 4);

    // The same store instance recovers once the opener works.
    m_open = nullptr;
    await(store.write(kToken, QStringLiteral("secret")));
    EXPECT_EQ(m_backing->value(kToken), QStringLiteral("secret"));
}

TEST_F(OnDemandSecureStoreTest, EntriesOfAVersionBeforeTheFlagAreFoundByItsPreferences) {
    const struct {
        const char* name;
        bool expiryStored;
        std::optional<bool> flagBefore;
        std::optional<QString> read;
        std::optional<bool> flagAfter;
    } cases[] = {
        {"signed in by an earlier version", true, std::nullopt, QStringLiteral("secret"), true},
        {"nothing from an earlier version", false, std::nullopt, std::nullopt, std::nullopt},
        {"wiped since, the expiry left behind", true, false, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_preferences = std::make_shared<MemoryPreferencesStore>();
        m_backing->setContents({{kToken, QStringLiteral("secret")}});
        if (c.expiryStored) {
            m_preferences->setInt(kExpiry, 1);
        }
        if (c.flagBefore) {
            setFlag(*c.flagBefore);
        }
        OnDemandSecureStore store = makeStore({kExpiry});

        EXPECT_EQ(await(store.read(kToken)), c.read);

        EXPECT_EQ(flag(), c.flagAfter);
    }
}

TEST_F(OnDemandSecureStoreTest, AnEarlierVersionsEntriesStayFoundOnceTheirMarkIsGone) {
    m_backing->setContents({{kToken, QStringLiteral("secret")}});
    m_preferences->setInt(kExpiry, 1);
    OnDemandSecureStore upgraded = makeStore({kExpiry});
    // This read sets the flag to true, which is what keeps the entry reachable after kExpiry is
    // removed below.
    EXPECT_EQ(await(upgraded.read(kToken)), QStringLiteral("secret"));

    m_preferences->remove(kExpiry);

    OnDemandSecureStore restarted = makeStore({kExpiry});
    EXPECT_EQ(await(restarted.read(kToken)), QStringLiteral("secret"));
}

TEST_F(OnDemandSecureStoreTest,
       UnreadablePreferencesAskTheStoreAndAWriteThatCannotSetTheFlagFails) {
    m_backing->setContents({{kToken, QStringLiteral("secret")}});
    // With unreadable preferences, the read opens the store anyway and finds the secret. The write
    // throws because it cannot set the flag first, and the stored value shows it never reached the
    // store.
    m_preferences->setFailing(true);
    OnDemandSecureStore store = makeStore();

    EXPECT_EQ(await(store.read(kToken)), QStringLiteral("secret"));
    EXPECT_TRUE(expectThrows<SecureStoreError>(store.write(kToken, QStringLiteral("new"))));
    EXPECT_EQ(m_backing->value(kToken), QStringLiteral("secret"));
}

}  // namespace
}  // namespace veyra
