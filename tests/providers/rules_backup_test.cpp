/*
 * Tests the rules backup: timestamp formatting, the compact JSON document built from the direct,
 * proxy and app-route lists, reading it back, merging it into live notifiers, and writing the
 * backup file. `buildRulesBackup` takes the three holders' states and a time. `readRulesBackup`
 * turns bytes into `RulesBackupContent` or throws `RulesBackupError`. `mergeRulesBackup` adds the
 * content to the notifiers and reports how many entries it saw and how many it skipped as invalid.
 * `RulesHolders` builds three notifiers over one in-memory store, so a test can compare what was
 * stored.
 */
#include "providers/rules_backup.h"
#include "providers/rules_notifiers.h"

#include "platform/memory/memory_preferences_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <chrono>
#include <csignal>
#include <memory>

#include <sys/resource.h>

namespace veyra {
namespace {

using namespace std::chrono;

// Builds a clock reading from a local wall-clock time plus extra microseconds, so formatting it in
// local time gives back the same fields whatever the machine's zone.
system_clock::time_point localTime(const QDate& date, const QTime& time, int extraMicros) {
    const QDateTime local(date, time, Qt::LocalTime);
    return system_clock::time_point(milliseconds(local.toMSecsSinceEpoch())) +
           microseconds(extraMicros);
}

TEST(RulesBackupExportedAt, HasMillisecondsAndMicrosecondsOnlyWhenNotZero) {
    const QDate date(2026, 3, 5);
    // 45 ms with no extra microseconds gives three fraction digits, ".045".
    EXPECT_EQ(formatExportedAt(localTime(date, QTime(7, 8, 9, 45), 0)),
              QStringLiteral("2026-03-05T07:08:09.045"));
    // 7 extra microseconds widen the fraction to six digits: ".045007".
    EXPECT_EQ(formatExportedAt(localTime(date, QTime(7, 8, 9, 45), 7)),
              QStringLiteral("2026-03-05T07:08:09.045007"));
    // With 0 ms but 120 µs, the six-digit form is still used, with zero padding: ".000120".
    EXPECT_EQ(formatExportedAt(localTime(date, QTime(23, 59, 59, 0), 120)),
              QStringLiteral("2026-03-05T23:59:59.000120"));
}

// Three holders over one memory store, as the container makes them.
struct RulesHolders {
    // One store shared by all three notifiers, so the stored values can be compared between holder
    // sets.
    std::shared_ptr<MemoryPreferencesStore> preferences =
        std::make_shared<MemoryPreferencesStore>();
    RulesNotifier direct{preferences, QStringLiteral("nimbo_direct_rules")};
    RulesNotifier proxy{preferences, QStringLiteral("nimbo_proxy_rules")};
    AppRoutesNotifier routes{preferences};

    // Stamps the export with the current time, for tests where the timestamp does not matter.
    QByteArray exportNow() const {
        return buildRulesBackup(direct.state(), proxy.state(), routes.state(), system_clock::now());
    }
};

// A minimal route whose single domain is "<id>.example".
AppRoute route(const char* id) {
    AppRoute result;
    result.id = QString::fromUtf8(id);
    result.name = QStringLiteral("App ") + result.id;
    result.iconLetter = QStringLiteral("A");
    result.domains = {result.id + QStringLiteral(".example")};
    return result;
}

TEST(RulesBackupDocument, IsCompactWithKeysInOrder) {
    RulesHolders holders;
    holders.direct.add(QStringLiteral("lan.example"));
    holders.proxy.add(QStringLiteral("10.0.0.0/8"));
    holders.routes.add(route("a"));
    const QByteArray text =
        buildRulesBackup(holders.direct.state(), holders.proxy.state(), holders.routes.state(),
                         localTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6), 0));
    // The exact text fixes the key order (version, exportedAt, directRules, proxyRules, appRoutes)
    // and leaves no whitespace. Each route is embedded as its own compact `toJson` dump.
    EXPECT_EQ(text.toStdString(),
              "{\"version\":2,\"exportedAt\":\"2026-01-02T03:04:05.006\","
              "\"directRules\":[\"lan.example\"],\"proxyRules\":[\"10.0.0.0/8\"],\"appRoutes\":[" +
                  route("a").toJson().dump() + "]}");
}

TEST(RulesBackupDocument, ReadBackIntoAnEmptyStoreReproducesTheLists) {
    RulesHolders source;
    source.direct.add(QStringLiteral("直连.example"));
    source.direct.add(QStringLiteral("192.168.0.0/16"));
    source.proxy.add(QStringLiteral("blocked.example"));
    AppRoute withNode = route("b");
    withNode.serverId = 9;
    withNode.serverName = QStringLiteral("HK 01");
    withNode.packageName = QStringLiteral("com.example.b");
    source.routes.add(route("a"));
    source.routes.add(withNode);

    RulesHolders target;
    const RulesBackupContent backup = readRulesBackup(source.exportNow());
    // 5 entries: two direct rules, one proxy rule and two routes.
    EXPECT_EQ(mergeRulesBackup(backup, target.direct, target.proxy, target.routes).entryCount, 5);
    EXPECT_EQ(target.direct.state(), source.direct.state());
    EXPECT_EQ(target.proxy.state(), source.proxy.state());
    EXPECT_EQ(target.routes.state(), source.routes.state());
    // The merge writes through to the store, so the target's stored values match the source's as
    // well as its in-memory lists.
    EXPECT_EQ(target.preferences->values(), source.preferences->values()) << "stored as well";
}

// 5 entries seen: two proxy rules and three routes. " known.example " is trimmed and then matches
// an existing rule. Route "a" already exists under another name and is kept as it was. The route
// without an id cannot be read. All three are skipped but still counted.
TEST(RulesBackupMerge, SkipsDuplicatesAndUnreadableRoutesButCountsEveryEntry) {
    RulesHolders holders;
    holders.proxy.add(QStringLiteral("known.example"));
    holders.routes.add(route("a"));
    holders.routes.add(route("b"));

    const QByteArray file = R"({"proxyRules":[" known.example ","new.example"],
        "appRoutes":[{"id":"a","name":"Other"},{"id":"b","name":"B"},{"name":"no id"}]})";
    const RulesBackupContent backup = readRulesBackup(file);
    EXPECT_EQ(mergeRulesBackup(backup, holders.direct, holders.proxy, holders.routes).entryCount,
              5);
    EXPECT_EQ(holders.proxy.state(),
              (QStringList{QStringLiteral("known.example"), QStringLiteral("new.example")}));
    EXPECT_TRUE(holders.direct.state().isEmpty()) << "absent list counts as empty";
    EXPECT_EQ(holders.routes.state(), (QList<AppRoute>{route("a"), route("b")}))
        << "routes that exist already are not replaced";
}

TEST(RulesBackupMerge, SkipsInvalidRulesAndRoutesWithInvalidDomainsAndCountsThem) {
    RulesHolders holders;
    const QByteArray file = R"({"proxyRules":["ok.example","10.0.0.0/33"," 10.1.0.0/16 "],
        "directRules":["bad host.example","*.example.com"],
        "appRoutes":[{"id":"a","name":"A","domains":["a.example"]},
                     {"id":"b","name":"B","domains":["b.example","b.example/x"]}]})";
    const RulesMergeResult result =
        mergeRulesBackup(readRulesBackup(file), holders.direct, holders.proxy, holders.routes);
    EXPECT_EQ(result.entryCount, 7);
    EXPECT_EQ(result.invalidSkipped, 4);
    EXPECT_EQ(holders.proxy.state(),
              (QStringList{QStringLiteral("ok.example"), QStringLiteral("10.1.0.0/16")}));
    EXPECT_TRUE(holders.direct.state().isEmpty());
    ASSERT_EQ(holders.routes.state().size(), 1);
    EXPECT_EQ(holders.routes.state().front().id, QStringLiteral("a"));
}

// The 300-byte file is replaced by the 2-byte one. Nothing from the longer earlier content
// remains, and no other file is left in the directory.
TEST(RulesBackupFile, ReplacesTheFileWithTheWholeText) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("backup.json"));
    writeRulesBackupFile(path, QByteArray(300, 'a'));
    writeRulesBackupFile(path, QByteArrayLiteral("{}"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArrayLiteral("{}"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("backup.json")})
        << "no temporary file left behind";
}

// Lowers the largest file this process may write, which stops root as well as anyone else.
class FileSizeLimit {
public:
    // Saves the current limit and ignores `SIGXFSZ`, so a write past the limit fails with an error
    // instead of ending the process. Only the soft limit is lowered.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_saved;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // Restores the saved limit and the earlier signal handler.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
};

// A 512-byte backup is written without a limit. A 64 KiB write under a 1 KiB limit must then throw
// `AppError`, while the file still holds the earlier 512 bytes and no partial file remains beside
// it.
TEST(RulesBackupFile, AFailedWriteLeavesTheEarlierBackupIntact) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("backup.json"));
    const QByteArray earlier(512, 'e');
    writeRulesBackupFile(path, earlier);
    {
        // Scoped so the limit is lifted again before the file is read back.
        const FileSizeLimit limit(1024);
        EXPECT_THROW(writeRulesBackupFile(path, QByteArray(64 * 1024, 'n')), AppError);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), earlier);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("backup.json")});
}

struct BadFileCase {
    const char* text;
    const char* messagePart;
};

class RulesBackupBadFile : public ::testing::TestWithParam<BadFileCase> {};

// The holders start with one direct rule and one route. Whether reading or merging fails, the
// error must carry the expected message part and leave both the lists and the stored values as
// they were. `FAIL` catches the case where nothing threw.
TEST_P(RulesBackupBadFile, IsAReadableErrorAndChangesNothing) {
    RulesHolders holders;
    holders.direct.add(QStringLiteral("kept.example"));
    holders.routes.add(route("kept"));
    const auto before = holders.preferences->values();
    try {
        const RulesBackupContent backup = readRulesBackup(QByteArray(GetParam().text));
        mergeRulesBackup(backup, holders.direct, holders.proxy, holders.routes);
        FAIL() << "read without error";
    } catch (const RulesBackupError& error) {
        EXPECT_THAT(error.message().toStdString(), ::testing::HasSubstr(GetParam().messagePart));
    }
    EXPECT_EQ(holders.direct.state(), QStringList{QStringLiteral("kept.example")});
    EXPECT_EQ(holders.routes.state().size(), 1);
    EXPECT_EQ(holders.preferences->values(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RulesBackupBadFile,
    ::testing::Values(BadFileCase{"", "不是有效的 JSON"},
                      BadFileCase{"{\"directRules\":[", "不是有效的 JSON"},
                      BadFileCase{"\xff\xfe{}", "不是有效的 JSON"},
                      BadFileCase{R"(["a.example"])", "应为对象"},
                      BadFileCase{R"({"directRules":"a.example"})", "directRules 应为列表"},
                      BadFileCase{R"({"proxyRules":{}})", "proxyRules 应为列表"},
                      BadFileCase{R"({"appRoutes":5})", "appRoutes 应为列表"},
                      // A bad entry late in the file must not leave earlier lists merged.
                      BadFileCase{R"({"proxyRules":["new.example"],"directRules":["ok",3]})",
                                  "directRules 的条目应为字符串"}));

}  // namespace
}  // namespace veyra
