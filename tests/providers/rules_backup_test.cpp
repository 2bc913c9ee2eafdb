#include "providers/rules_backup.h"
#include "providers/rules_notifiers.h"

#include "platform/memory/memory_preferences_store.h"

#include <QDateTime>

#include <gmock/gmock.h>

#include <chrono>
#include <memory>

namespace veyra {
namespace {

using namespace std::chrono;

system_clock::time_point localTime(const QDate& date, const QTime& time, int extraMicros) {
    const QDateTime local(date, time, Qt::LocalTime);
    return system_clock::time_point(milliseconds(local.toMSecsSinceEpoch())) +
           microseconds(extraMicros);
}

TEST(RulesBackupExportedAt, HasMillisecondsAndMicrosecondsOnlyWhenNotZero) {
    const QDate date(2026, 3, 5);
    EXPECT_EQ(formatExportedAt(localTime(date, QTime(7, 8, 9, 45), 0)),
              QStringLiteral("2026-03-05T07:08:09.045"));
    EXPECT_EQ(formatExportedAt(localTime(date, QTime(7, 8, 9, 45), 7)),
              QStringLiteral("2026-03-05T07:08:09.045007"));
    EXPECT_EQ(formatExportedAt(localTime(date, QTime(23, 59, 59, 0), 120)),
              QStringLiteral("2026-03-05T23:59:59.000120"));
}

// Three holders over one memory store, as the container makes them.
struct RulesHolders {
    std::shared_ptr<MemoryPreferencesStore> preferences =
        std::make_shared<MemoryPreferencesStore>();
    RulesNotifier direct{preferences, QStringLiteral("nimbo_direct_rules")};
    RulesNotifier proxy{preferences, QStringLiteral("nimbo_proxy_rules")};
    AppRoutesNotifier routes{preferences};

    QByteArray exportNow() const {
        return buildRulesBackup(direct.state(), proxy.state(), routes.state(), system_clock::now());
    }
};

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
    EXPECT_EQ(mergeRulesBackup(backup, target.direct, target.proxy, target.routes), 5);
    EXPECT_EQ(target.direct.state(), source.direct.state());
    EXPECT_EQ(target.proxy.state(), source.proxy.state());
    EXPECT_EQ(target.routes.state(), source.routes.state());
    EXPECT_EQ(target.preferences->values(), source.preferences->values()) << "stored as well";
}

TEST(RulesBackupMerge, SkipsDuplicatesAndUnreadableRoutesButCountsEveryEntry) {
    RulesHolders holders;
    holders.proxy.add(QStringLiteral("known.example"));
    holders.routes.add(route("a"));
    holders.routes.add(route("b"));

    const QByteArray file = R"({"proxyRules":[" known.example ","new.example"],
        "appRoutes":[{"id":"a","name":"Other"},{"id":"b","name":"B"},{"name":"no id"}]})";
    const RulesBackupContent backup = readRulesBackup(file);
    EXPECT_EQ(mergeRulesBackup(backup, holders.direct, holders.proxy, holders.routes), 5);
    EXPECT_EQ(holders.proxy.state(),
              (QStringList{QStringLiteral("known.example"), QStringLiteral("new.example")}));
    EXPECT_TRUE(holders.direct.state().isEmpty()) << "absent list counts as empty";
    EXPECT_EQ(holders.routes.state(), (QList<AppRoute>{route("a"), route("b")}))
        << "routes that exist already are not replaced";
}

struct BadFileCase {
    const char* text;
    const char* messagePart;
};

class RulesBackupBadFile : public ::testing::TestWithParam<BadFileCase> {};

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
