/*
 * Tests JournaledSystemProxy over FailingBackend, a scripted backend that logs each call by name
 * and throws in the one it is told to. The fixture gives the proxy ownership of the backend but
 * keeps a raw pointer for scripting it, and shares a journal in a temporary directory. Every await
 * is bounded by kQuickLimit, so a call left waiting behind a failed one shows up as a timeout
 * rather than a hung run.
 */
#include "services/system_proxy/journaled_system_proxy.h"
#include "support/coro_test.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <stdexcept>

namespace veyra {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// finishes() reports false when a call outlasts this limit.
constexpr std::chrono::milliseconds kQuickLimit{5000};

// What readSettings returns when a test sets it; it represents the user's settings from before the
// proxy.
const QJsonObject kUserSettings{{QStringLiteral("mode"), QStringLiteral("manual")}};

// A backend that records its calls and, when told, fails in one of them.
class FailingBackend : public RestorableSystemProxy {
public:
    // OtherException throws an int, covering failures that are not std::exception.
    enum class Failure { None, StandardException, OtherException };

    QCoro::Task<void> apply(QString, int) override { return call(QStringLiteral("apply")); }
    QCoro::Task<void> clear() override { return call(QStringLiteral("clear")); }
    // Records the call, which may throw, then returns settings; nullopt means nothing could be
    // read.
    QCoro::Task<std::optional<QJsonObject>> readSettings(QString, int) override {
        co_await call(QStringLiteral("readSettings"));
        co_return settings;
    }
    QCoro::Task<void> restore(QJsonObject) override { return call(QStringLiteral("restore")); }

    QStringList calls;
    QString failIn;
    // The default is StandardException, so setting failIn alone makes that call throw
    // std::runtime_error.
    Failure failure = Failure::StandardException;
    std::optional<QJsonObject> settings;

private:
    // The name is appended before any throw, so failed calls still appear in calls.
    QCoro::Task<void> call(QString name) {
        calls.append(name);
        if (name == failIn && failure == Failure::StandardException) {
            throw std::runtime_error("backend failed");
        }
        if (name == failIn && failure == Failure::OtherException) {
            throw 42;
        }
        co_return;
    }
};

class JournaledSystemProxyTest : public ::testing::Test {
protected:
    JournaledSystemProxyTest() {
        auto backend = std::make_unique<FailingBackend>();
        m_backend = backend.get();
        // The proxy owns the backend; m_backend stays valid only as long as m_proxy does.
        m_proxy = std::make_unique<JournaledSystemProxy>(QStringLiteral("gsettings"),
                                                         std::move(backend), m_journal);
    }

    // Runs the call to its end, whether it throws or not; false when it never ended.
    static bool finishes(QCoro::Task<void> task) {
        // AwaitTimedOut is caught first and means the call never ended. Any other exception, even
        // the int, counts as finishing.
        try {
            await(std::move(task), kQuickLimit);
        } catch (const AwaitTimedOut&) {
            return false;
        } catch (...) {
        }
        return true;
    }

    // Unlike finishes(), these let exceptions through, so EXPECT_NO_THROW can check them.
    void apply() { await(m_proxy->apply(QStringLiteral("127.0.0.1"), 10808), kQuickLimit); }
    void clear() { await(m_proxy->clear(), kQuickLimit); }

    QTemporaryDir m_dataDir;
    CrashJournal m_journal{m_dataDir.path()};
    FailingBackend* m_backend = nullptr;
    std::unique_ptr<JournaledSystemProxy> m_proxy;
};

struct FailureCase {
    const char* description;
    const char* failIn;
    FailingBackend::Failure failure;
    bool settingsKnown;  // whether readSettings finds settings to restore
};

// Lets gtest print a row by its description in failure messages.
void PrintTo(const FailureCase& failureCase, std::ostream* out) {
    *out << failureCase.description;
}

class BackendFailureTest : public JournaledSystemProxyTest,
                           public ::testing::WithParamInterface<FailureCase> {};

// If settings are known, the second clear must restore them; otherwise it must clear. Either way
// the journal must be gone after the second round.
TEST_P(BackendFailureTest, AFailingBackendDoesNotHoldUpLaterCalls) {
    const FailureCase& failureCase = GetParam();
    m_backend->settings =
        failureCase.settingsKnown ? std::optional<QJsonObject>(kUserSettings) : std::nullopt;
    m_backend->failIn = QString::fromUtf8(failureCase.failIn);
    m_backend->failure = failureCase.failure;

    // Apply, then clear: one of them fails in the backend.
    ASSERT_TRUE(finishes(m_proxy->apply(QStringLiteral("127.0.0.1"), 10808)));
    ASSERT_TRUE(finishes(m_proxy->clear()));

    // The next connection and disconnection still get their turn.
    m_backend->failIn.clear();
    // Only the second round's calls are inspected.
    m_backend->calls.clear();
    ASSERT_TRUE(finishes(m_proxy->apply(QStringLiteral("127.0.0.1"), 10808)));
    ASSERT_TRUE(finishes(m_proxy->clear()));
    EXPECT_TRUE(m_backend->calls.contains(QStringLiteral("apply")));
    EXPECT_TRUE(m_backend->calls.contains(failureCase.settingsKnown ? QStringLiteral("restore")
                                                                    : QStringLiteral("clear")));
    EXPECT_FALSE(m_journal.exists());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BackendFailureTest,
    ::testing::Values(
        FailureCase{"read", "readSettings", FailingBackend::Failure::StandardException, true},
        FailureCase{"apply", "apply", FailingBackend::Failure::StandardException, true},
        FailureCase{"restore", "restore", FailingBackend::Failure::StandardException, true},
        FailureCase{"clear", "clear", FailingBackend::Failure::StandardException, false},
        FailureCase{"apply_non_standard", "apply", FailingBackend::Failure::OtherException, true},
        FailureCase{"clear_non_standard", "clear", FailingBackend::Failure::OtherException, false}),
    [](const auto& info) { return std::string(info.param.description); });

// Both failures use the default StandardException.
TEST_F(JournaledSystemProxyTest, StandardFailuresAreLoggedNotThrown) {
    m_backend->failIn = QStringLiteral("apply");
    EXPECT_NO_THROW(apply());
    m_backend->failIn = QStringLiteral("clear");
    EXPECT_NO_THROW(clear());
    // The failed clear left the proxy recorded as ours, so the next start would still undo it.
    EXPECT_TRUE(m_journal.exists());
}

// The second apply must not read the settings again, so previousSettings keeps the first reading
// and clear restores it.
TEST_F(JournaledSystemProxyTest, OnlyTheSettingsFromBeforeTheFirstApplyAreRestored) {
    m_backend->settings = kUserSettings;
    apply();
    // A reconnect applies again; by then the settings in force are ours.
    m_backend->settings = QJsonObject{{QStringLiteral("mode"), QStringLiteral("ours")}};
    apply();
    EXPECT_EQ(m_journal.read()->previousSettings, kUserSettings);
    clear();
    EXPECT_THAT(m_backend->calls,
                ElementsAre(QStringLiteral("readSettings"), QStringLiteral("apply"),
                            QStringLiteral("apply"), QStringLiteral("restore")));
    EXPECT_FALSE(m_journal.exists());
}

// Clear does nothing unless an apply is outstanding: not before the first apply, and not a second
// time after one.
TEST_F(JournaledSystemProxyTest, ClearWithNothingAppliedLeavesTheSettingsAlone) {
    // An engine that failed before it started never had the proxy set: the user's stays.
    clear();
    EXPECT_THAT(m_backend->calls, IsEmpty());

    apply();
    clear();
    m_backend->calls.clear();
    clear();
    EXPECT_THAT(m_backend->calls, IsEmpty());
}

}  // namespace
}  // namespace veyra
