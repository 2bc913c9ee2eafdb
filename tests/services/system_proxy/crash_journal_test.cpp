#include "services/system_proxy/crash_journal.h"
#include "platform/system/qt_process_launcher.h"
#include "services/system_proxy/journaled_system_proxy.h"
#include "services/system_proxy/proxy_tool_environment.h"
#include "services/tunnel/tunnel_service.h"
#include "stand_in_tools.h"
#include "support/coro_test.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace veyra {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const QStringList kGnomeClear{QStringLiteral("gsettings"), QStringLiteral("set"),
                              QStringLiteral("org.gnome.system.proxy"), QStringLiteral("mode"),
                              QStringLiteral("'none'")};

class CrashJournalTest : public ::testing::Test {
protected:
    CrashJournalTest() { m_tools.add(QStringLiteral("gsettings")); }

    ProxyToolEnvironment gnome() const {
        ProxyToolEnvironment environment;
        environment.system = ProxyToolEnvironment::System::Linux;
        environment.currentDesktop = QStringLiteral("GNOME");
        environment.searchPath = m_tools.directory();
        return environment;
    }

    std::unique_ptr<JournaledSystemProxy> gnomeProxy() {
        // Uses the same data directory as m_journal, so m_journal reads the file this proxy
        // writes.
        return JournaledSystemProxy::forSystem(m_launcher, gnome(), m_dataDir.path());
    }

    // Runs recovery as it would happen at start-up, with the same environment, and waits for it to
    // finish.
    void recover() { await(CrashJournal::recover(m_dataDir.path(), m_launcher, gnome())); }

    // Replaces the journal with raw bytes, to stage journals the proxy itself would not write. On
    // failure the ASSERT ends only this helper.
    void writeJournal(const QByteArray& content) {
        QFile file(m_journal.filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QtProcessLauncher m_launcher;
    StandInTools m_tools;
    QTemporaryDir m_dataDir;
    // Declared after m_dataDir, so the temporary directory exists before the journal takes its
    // path.
    CrashJournal m_journal{m_dataDir.path()};
};

// After a failed tool run the journal must still name the backend, host and port, and must be
// readable by its owner but not by others. Clear then deletes it.
TEST_F(CrashJournalTest, ApplyRecordsTheBackendFirstAndClearRemovesTheJournal) {
    // The tool fails, as if the app died half-way through: the journal is already there.
    m_tools.add(QStringLiteral("gsettings"), {}, 1);
    const auto proxy = gnomeProxy();
    await(proxy->apply(QStringLiteral("127.0.0.1"), 10808));

    const std::optional<CrashJournal::Entry> entry = m_journal.read();
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->backend, QStringLiteral("gsettings"));
    EXPECT_EQ(entry->host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(entry->port, 10808);
    EXPECT_FALSE(entry->enginePid.has_value());
    // The settings could not be read, so none are recorded to be put back.
    EXPECT_FALSE(entry->previousSettings.has_value());
    EXPECT_TRUE(QFile::permissions(m_journal.filePath()) & QFileDevice::ReadOwner);
    EXPECT_FALSE(QFile::permissions(m_journal.filePath()) & QFileDevice::ReadOther);

    await(proxy->clear());
    EXPECT_FALSE(m_journal.exists());
}

// The proxy clear and the engine pid release each empty their own part, and the file stays while
// either part remains. For example, after the clear it holds pid 4242 and an empty backend.
TEST_F(CrashJournalTest, EnginePidKeepsTheJournalUntilBothAreCleared) {
    const auto proxy = gnomeProxy();
    await(proxy->apply(QStringLiteral("127.0.0.1"), 10808));
    m_journal.recordEnginePid(4242);

    await(proxy->clear());
    ASSERT_TRUE(m_journal.read().has_value());
    EXPECT_EQ(m_journal.read()->enginePid, 4242);
    EXPECT_TRUE(m_journal.read()->backend.isEmpty());

    m_journal.clearEnginePid();
    EXPECT_FALSE(m_journal.exists());
}

// An empty environment gives no backend name, so apply neither writes a journal nor runs any tool.
TEST_F(CrashJournalTest, NoJournalWhenNoBackendChangesAnything) {
    const auto proxy =
        JournaledSystemProxy::forSystem(m_launcher, ProxyToolEnvironment{}, m_dataDir.path());
    EXPECT_TRUE(proxy->backendName().isEmpty());
    await(proxy->apply(QStringLiteral("127.0.0.1"), 10808));
    EXPECT_FALSE(m_journal.exists());
    EXPECT_THAT(m_tools.runs(), IsEmpty());
}

// Clear and apply are both started before either is awaited, and the proxy must run them in call
// order. So the runs begin with the one clear and end with the apply setting the mode to 'manual'.
TEST_F(CrashJournalTest, ClearStartedWithoutWaitingFinishesBeforeTheNextApply) {
    const auto proxy = gnomeProxy();
    await(proxy->apply(QStringLiteral("127.0.0.1"), 10808));
    m_tools.forgetRuns();

    auto clearing = proxy->clear();
    auto applying = proxy->apply(QStringLiteral("127.0.0.1"), 10808);
    await(std::move(clearing));
    await(std::move(applying));

    // The clear ran whole before the apply read the settings and set its own.
    const QList<QStringList> runs = m_tools.runs();
    ASSERT_FALSE(runs.isEmpty());
    EXPECT_EQ(runs.first(), kGnomeClear);
    EXPECT_EQ(runs.count(kGnomeClear), 1);
    EXPECT_EQ(runs.last().last(), QStringLiteral("'manual'"));
    // The apply came last, so the proxy is still ours and the journal says so.
    EXPECT_TRUE(m_journal.exists());
}

// A journal without previousSettings is undone by turning the proxy off: exactly one clear run,
// then the file is gone, so a second recovery finds nothing to do.
TEST_F(CrashJournalTest, RecoveryOfAnOlderJournalSwitchesTheProxyOff) {
    // Written before the previous settings were recorded: they are not known.
    writeJournal(R"({"backend":"gsettings","host":"127.0.0.1","port":10808})");
    recover();
    EXPECT_THAT(m_tools.runs(), ElementsAre(kGnomeClear));
    EXPECT_FALSE(m_journal.exists());

    // Nothing left: a second start does nothing.
    m_tools.forgetRuns();
    recover();
    EXPECT_THAT(m_tools.runs(), IsEmpty());
}

TEST_F(CrashJournalTest, RecoveryRemovesJournalsItCannotActOn) {
    struct Case {
        const char* description;
        QByteArray content;
    };
    const Case cases[] = {
        {"unreadable", "{not json"},
        {"backend whose tool is gone", R"({"backend":"kioslaverc","host":"127.0.0.1","port":1})"},
        {"unknown backend", R"({"backend":"/bin/rm","host":"127.0.0.1","port":1})"},
        {"engine pid that is this process's group", R"({"enginePid":0})"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.description);
        writeJournal(testCase.content);

        recover();
        EXPECT_FALSE(m_journal.exists());
        EXPECT_THAT(m_tools.runs(), IsEmpty());
    }
}

// The engine document must be deleted wherever it went: beside the executable, or into the data
// directory when that executable directory is missing. This holds whether or not a proxy journal
// existed.
TEST_F(CrashJournalTest, RecoveryRemovesTheEngineDocumentWhereverTheTunnelWroteIt) {
    struct Case {
        const char* description;
        bool executableDirExists;  // else the document went to the data directory
        bool journaled;            // else the run was killed before anything was journaled
    };
    const Case cases[] = {
        {"beside the executable, proxy set", true, true},
        {"in the data directory, proxy set", false, true},
        {"beside the executable, nothing journaled", true, false},
        {"in the data directory, nothing journaled", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        // A fresh root per case keeps the documents apart, while m_dataDir is shared. Each case
        // ends with the journal removed, so the next case starts without one.
        QTemporaryDir root;
        TunnelServiceOptions places;
        places.executableDir = root.filePath(QStringLiteral("bin"));
        places.dataDir = root.filePath(QStringLiteral("data"));
        if (c.executableDirExists) {
            ASSERT_TRUE(QDir().mkpath(places.executableDir));
        }
        // What the tunnel writes before it starts the engine, and takes back only when it ends.
        const EngineConfigFile document(places.executableDir, places.dataDir);
        document.write(QStringLiteral(R"({"secret":"s3cret"})"));
        // Confirms which of the two places the document chose for this case before recovery is
        // asked to find it.
        ASSERT_EQ(document.path().startsWith(places.executableDir), c.executableDirExists);
        std::unique_ptr<JournaledSystemProxy> proxy;
        if (c.journaled) {
            proxy = gnomeProxy();
            await(proxy->apply(QStringLiteral("127.0.0.1"), 10808));
            ASSERT_TRUE(m_journal.exists());
        }

        // engineDocumentPaths gives recovery the candidate document locations for these options.
        await(CrashJournal::recover(m_dataDir.path(), m_launcher, gnome(),
                                    TunnelService::engineDocumentPaths(places)));
        EXPECT_FALSE(QFile::exists(document.path()));
        EXPECT_FALSE(m_journal.exists());
    }
}

}  // namespace
}  // namespace veyra
