/*
 * Tests the provider building blocks: `StateCell` holds a value, `Computed` derives one from
 * watched sources, `watchChanges` ties a callback to a watcher's lifetime, and `FutureValue` runs
 * a coroutine loader. A `StateCell` emits `changed` only on a real change. A `Computed` runs its
 * lambda lazily, caches the result, reruns it when any watched provider or plain `QObject` with
 * `changed()` fires, and emits only when the result differs. A `FutureValue` starts its loader on
 * the first read, watch or `future()` and moves through loading, data and error. It ignores
 * answers from loads that a later `invalidate()` superseded. `ScriptedLoader` holds each load
 * behind a gate timer, so tests decide when, and in what order, loads finish.
 */
#include "providers/provider_kinds.h"

#include "support/coro_test.h"

#include <QCoroSignal>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>

#include <memory>
#include <optional>

namespace veyra {
namespace {

// Bounds a wait for something that normally happens within milliseconds.
constexpr int kGenerousWait = 30000;

// ---- StateCell and Computed --------------------------------------------------------------------

TEST(StateCellTest, EmitsOnlyWhenTheValueChanges) {
    // The cell starts at 1, so the first `set(1)` below is a no-op and must not emit.
    StateCell<int> cell(1);
    QSignalSpy changes(&cell, &ProviderBase::changed);

    cell.set(1);
    EXPECT_EQ(changes.count(), 0);
    cell.set(2);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(cell.value(), 2);
}

// A service that is not a provider, only an object with changed().
class CountingService : public QObject {
    Q_OBJECT
public:
    // Public so the `Computed` lambda in the fixture can read it directly.
    int count = 0;
    void bump() {
        ++count;
        // Emitting from an object that is not a `ProviderBase` shows that `watch()` accepts any
        // `QObject` with a `changed()` signal.
        Q_EMIT changed();
    }

Q_SIGNALS:
    void changed();
};

class ComputedTest : public ::testing::Test {
protected:
    StateCell<int> m_number{1};
    CountingService m_service;
    // Counts lambda runs, which shows both the caching and when recomputation happens.
    int m_computeCalls = 0;
    // Odd or even, plus the service's count: unchanged parity must not count as a change.
    Computed<QString> m_label{[this]() -> QString {
        ++m_computeCalls;
        // For example, number 1 and count 0 give "1/0", and number 3 with count 0 also gives
        // "1/0".
        return QString::number(m_number.value() % 2) + QLatin1Char('/') +
               QString::number(m_service.count);
    }};

    // Both sources are registered before any test reads the label, and `watch()` returns the
    // `Computed`, so the calls chain.
    void SetUp() override { m_label.watch(&m_number).watch(&m_service); }
};

TEST_F(ComputedTest, ComputesOnFirstReadAndCaches) {
    // Zero before the first read: constructing and watching do not evaluate the lambda.
    EXPECT_EQ(m_computeCalls, 0);
    EXPECT_EQ(m_label.value(), QStringLiteral("1/0"));
    EXPECT_EQ(m_label.value(), QStringLiteral("1/0"));
    // Two reads but one run: the second read is answered from the cache.
    EXPECT_EQ(m_computeCalls, 1);
}

TEST_F(ComputedTest, RecomputesWhenAWatchedProviderOrServiceChanges) {
    (void)m_label.value();
    // The spy is attached after the first read, so only changes from the sources below are
    // counted.
    QSignalSpy changes(&m_label, &ProviderBase::changed);

    m_number.set(2);
    // 2 % 2 is 0, so the label becomes "0/0".
    EXPECT_EQ(m_label.value(), QStringLiteral("0/0"));
    m_service.bump();
    EXPECT_EQ(m_label.value(), QStringLiteral("0/1"));
    // Each source change produced a different string, so each emitted once.
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(ComputedTest, AnEqualResultIsNotAChange) {
    (void)m_label.value();
    QSignalSpy changes(&m_label, &ProviderBase::changed);

    m_number.set(3);  // still odd

    // Two runs before any new read: the `Computed` reruns as soon as a source fires, not on the
    // next read. Because 3 % 2 is still 1, the result stays "1/0" and no `changed` is emitted.
    EXPECT_EQ(m_computeCalls, 2);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(m_label.value(), QStringLiteral("1/0"));
}

TEST(WatchChangesTest, EndsWithTheWatcher) {
    StateCell<int> cell(0);
    int calls = 0;
    {
        QObject watcher;
        // The connection lives only as long as `watcher`, which is destroyed at the end of this
        // block.
        watchChanges(&cell, &watcher, [&calls] { ++calls; });
        cell.set(1);
    }
    cell.set(2);
    // Only the `set(1)` inside the block reached the callback. After the watcher was gone,
    // `set(2)` was not delivered.
    EXPECT_EQ(calls, 1);
}

// ---- FutureValue ----------------------------------------------------------------------------

// A loader whose calls finish only when the test releases them, each with its scripted outcome.
class ScriptedLoader {
public:
    // A scripted answer: when `error` is set, the load throws `AppError` with it; otherwise it
    // returns `value`.
    struct Outcome {
        int value = 0;
        std::optional<QString> error;
    };

    explicit ScriptedLoader(QList<Outcome> outcomes) : m_outcomes(std::move(outcomes)) {}

    // Each invocation takes its call index from the number of gates created so far and suspends on
    // its own single-shot gate. When released, it bumps `m_finished` and answers the outcome
    // scripted for that index. `QList::value` gives a default `Outcome` (value 0, no error) for an
    // index past the script.
    FutureValue<int>::Loader loader() {
        return [this]() -> QCoro::Task<int> {
            const qsizetype call = m_gates.size();
            // Shared so the gate stays alive in `m_gates` while the coroutine awaits its timeout.
            auto gate = std::make_shared<QTimer>();
            gate->setSingleShot(true);
            m_gates.append(gate);
            co_await qCoro(gate.get(), &QTimer::timeout);
            ++m_finished;
            const Outcome outcome = m_outcomes.value(call);
            if (outcome.error) {
                throw AppError(*outcome.error);
            }
            co_return outcome.value;
        };
    }

    static Outcome ok(int value) { return {value, std::nullopt}; }
    static Outcome fails(const QString& error) { return {0, error}; }

    qsizetype calls() const { return m_gates.size(); }

    // Lets call number `call` finish and waits until it has.
    void release(qsizetype call) {
        // An `ASSERT` in a helper returns only from `release`, not from the calling test.
        ASSERT_LT(call, m_gates.size());
        const int finishedBefore = m_finished;
        // A zero-delay start fires on the next event-loop turn. `qWaitFor` spins the loop until
        // the resumed coroutine has finished.
        m_gates[call]->start(0);
        // The check compares against the count taken before the release, so calls can be released
        // in any order.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_finished > finishedBefore; }, kGenerousWait));
    }

private:
    QList<Outcome> m_outcomes;
    QList<std::shared_ptr<QTimer>> m_gates;
    int m_finished = 0;
};

TEST(FutureValueTest, DoesNothingUntilReadOrWatched) {
    ScriptedLoader script({ScriptedLoader::ok(7)});
    FutureValue<int> future(script.loader());
    // The short wait gives an eager start a chance to happen. Zero calls afterwards shows that the
    // load is lazy.
    QTest::qWait(20);
    EXPECT_EQ(script.calls(), 0);
    EXPECT_TRUE(future.isLoading());
}

TEST(FutureValueTest, AWatcherStartsTheLoad) {
    ScriptedLoader script({ScriptedLoader::ok(7)});
    FutureValue<int> future(script.loader());
    QObject watcher;
    int notifications = 0;
    // Watching alone must start the load; nothing here reads the value.
    watchChanges(&future, &watcher, [&notifications] { ++notifications; });

    ASSERT_TRUE(QTest::qWaitFor([&] { return script.calls() == 1; }, kGenerousWait));
    script.release(0);

    // Exactly one notification, sent when the data arrived.
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(future.value(), 7);
}

TEST(FutureValueTest, GoesFromLoadingToDataOrError) {
    ScriptedLoader script(
        {ScriptedLoader::ok(7), ScriptedLoader::fails(QStringLiteral("加载失败了"))});
    FutureValue<int> future(script.loader());

    EXPECT_EQ(future.state(), FutureState::loading);
    EXPECT_EQ(future.value(), std::nullopt);
    // By now a read has started the first load, so gate 0 exists to release.
    script.release(0);
    EXPECT_EQ(future.state(), FutureState::data);
    EXPECT_EQ(future.value(), 7);
    EXPECT_EQ(future.error(), std::nullopt);

    // A new load begins at once, as `calls()` being 2 at the end and in the next test shows.
    future.invalidate();
    EXPECT_EQ(future.state(), FutureState::loading);
    EXPECT_EQ(future.value(), 7) << "the previous data stays readable while reloading";
    script.release(1);
    EXPECT_EQ(future.state(), FutureState::error);
    EXPECT_EQ(future.error(), QStringLiteral("加载失败了"));
    EXPECT_EQ(script.calls(), 2);
}

// Two loads are in flight and answer in reverse order. The stale first answer must change neither
// the value nor the notification count.
TEST(FutureValueTest, ARequestAfterInvalidateDropsTheStaleResult) {
    ScriptedLoader script({ScriptedLoader::ok(1), ScriptedLoader::ok(2)});
    FutureValue<int> future(script.loader());
    QSignalSpy changes(&future, &ProviderBase::changed);
    (void)future.value();

    future.invalidate();
    ASSERT_EQ(script.calls(), 2);
    script.release(1);
    EXPECT_EQ(future.value(), 2);
    script.release(0);  // the first load answers last

    EXPECT_EQ(future.value(), 2);
    // One change in total, across `invalidate`, the newer answer and the late stale one.
    EXPECT_EQ(changes.count(), 1);
}

TEST(FutureValueTest, FutureAwaitsTheNewestLoad) {
    ScriptedLoader script({ScriptedLoader::ok(1), ScriptedLoader::ok(2)});
    FutureValue<int> future(script.loader());
    std::optional<int> awaited;
    // QCoro tasks start eagerly, so calling `waiter()` asks for `future()` and starts the first
    // load before `invalidate` runs.
    auto waiter = [&]() -> QCoro::Task<> { awaited = co_await future.future(); };
    QCoro::Task<> task = waiter();

    future.invalidate();
    script.release(0);
    EXPECT_EQ(awaited, std::nullopt) << "the superseded load must not answer";
    script.release(1);

    await(std::move(task));
    // The awaiter requested the value before `invalidate`, yet it receives the newest load's 2.
    EXPECT_EQ(awaited, 2);
}

TEST(FutureValueTest, FutureRethrowsTheLoadError) {
    ScriptedLoader script({ScriptedLoader::fails(QStringLiteral("网络不可用"))});
    FutureValue<int> future(script.loader());
    // Asking for `future()` alone starts the load.
    QCoro::Task<int> task = future.future();
    script.release(0);

    // The load's `AppError` reaches the awaiter with its message unchanged.
    const auto error = expectThrows<AppError>(std::move(task));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), QStringLiteral("网络不可用"));
}

TEST(FutureValueTest, FutureOfASettledValueAnswersAtOnce) {
    // This loader never suspends, so the first read already settles the value and `future()` has
    // nothing to wait for.
    FutureValue<QString> future([]() -> QCoro::Task<QString> { co_return QStringLiteral("ok"); });
    EXPECT_EQ(future.value(), QStringLiteral("ok"));
    EXPECT_EQ(await(future.future()), QStringLiteral("ok"));
}

TEST(FutureValueTest, ALoadOutlivingItsProviderIsHarmless) {
    // The loader holds a resource of its own, as a real one holds its adapter.
    auto resource = std::make_shared<QString>(QStringLiteral("节点列表"));
    const std::weak_ptr<QString> watch = resource;
    QTimer gate;
    gate.setSingleShot(true);
    std::optional<QString> seenByTheLoader;
    bool loaderEnded = false;
    // The loader lambda owns the only strong reference to `resource`, so `watch` shows how long
    // the loader's captures stay alive.
    auto future =
        std::make_unique<FutureValue<int>>([resource = std::move(resource), &gate, &seenByTheLoader,
                                            &loaderEnded]() -> QCoro::Task<int> {
            co_await qCoro(&gate, &QTimer::timeout);
            seenByTheLoader = *resource;
            loaderEnded = true;
            co_return 1;
        });
    QObject watcher;
    int notifications = 0;
    watchChanges(future.get(), &watcher, [&notifications] { ++notifications; });
    (void)future->value();

    // The provider is destroyed while its load is suspended on `gate`.
    future.reset();
    EXPECT_FALSE(watch.expired()) << "the running load keeps what its loader holds";
    gate.start(0);
    // The orphaned load still runs to its end once the gate fires.
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaderEnded; }, kGenerousWait));

    EXPECT_EQ(seenByTheLoader, QStringLiteral("节点列表"));
    EXPECT_EQ(notifications, 0) << "nobody hears from a provider that is gone";
    // Polled with `qWaitFor`, because the captures may be released an event-loop turn after the
    // load ends.
    EXPECT_TRUE(QTest::qWaitFor([&] { return watch.expired(); }, kGenerousWait))
        << "and lets it go once it has ended";
}

}  // namespace
}  // namespace veyra

#include "provider_kinds_test.moc"
