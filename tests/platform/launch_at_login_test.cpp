/*
 * Tests the two launch-at-login backends. XdgLaunchAtLogin writes veyra.desktop into an autostart
 * directory; LaunchAgentLaunchAtLogin writes app.veyra.plist into a LaunchAgents directory. Each
 * must receive setup(name, executable) first: before that, isEnabled, enable and disable throw
 * AppError. Tests pass a temporary directory to the constructor, or use ScopedEnv to point
 * XDG_CONFIG_HOME or HOME there. The entry contents are compared exactly, including how the
 * executable path is quoted and escaped. A last test checks that createLaunchAtLogin gives the XDG
 * backend on Linux.
 */
#include "platform/system/launch_agent_launch_at_login.h"
#include "platform/system/launch_at_login_factory.h"
#include "platform/system/xdg_launch_at_login.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <functional>

namespace veyra {
namespace {

using ::testing::HasSubstr;

// Returns an empty string when the file cannot be opened, so a missing file compares as empty.
QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// In a void helper, a failing ASSERT returns only from the helper, not from the calling test.
void writeText(const QString& path, const QString& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
public:
    // Records whether the variable was set, and its value, before overwriting it. m_name keeps the
    // pointer rather than a copy, so the name must outlive the object; every caller passes a
    // string literal.
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
        qputenv(name, value);
    }
    // Restores the old value, even an empty one, when the variable was set before, and unsets it
    // otherwise.
    ~ScopedEnv() {
        if (m_had) {
            qputenv(m_name, m_old);
        } else {
            qunsetenv(m_name);
        }
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

class XdgLaunchAtLoginTest : public ::testing::Test {
protected:
    // Nested under "config", so the directory does not exist until enable() creates it.
    QString autostartDir() const { return m_dir.filePath(QStringLiteral("config/autostart")); }

    QTemporaryDir m_dir;
};

TEST_F(XdgLaunchAtLoginTest, EnableWritesTheEntryAndDisableRemovesIt) {
    XdgLaunchAtLogin launch(autostartDir());
    launch.setup(QStringLiteral("Veyra"), QStringLiteral("/opt/veyra/bin/veyra"));
    EXPECT_FALSE(launch.isEnabled());

    launch.enable();

    // The executable path is quoted, Name comes from setup(), and the file name is veyra.desktop.
    EXPECT_EQ(readText(autostartDir() + QStringLiteral("/veyra.desktop")),
              QStringLiteral("[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Veyra\n"
                             "Exec=\"/opt/veyra/bin/veyra\"\n"
                             "Icon=veyra\n"
                             "Terminal=false\n"
                             "X-GNOME-Autostart-enabled=true\n"));
    EXPECT_TRUE(launch.isEnabled());

    launch.disable();
    EXPECT_FALSE(QFile::exists(launch.entryPath()));
    EXPECT_FALSE(launch.isEnabled());
    // Calling disable() a second time, when there is no entry, must not throw.
    launch.disable();  // already off: not an error
}

TEST_F(XdgLaunchAtLoginTest, TheDirectoryComesFromXdgConfigHomeOrTheHomeDirectory) {
    {
        ScopedEnv config("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("cfg")).toUtf8());
        EXPECT_EQ(XdgLaunchAtLogin().entryPath(),
                  m_dir.filePath(QStringLiteral("cfg/autostart/veyra.desktop")));
    }
    {
        ScopedEnv home("HOME", m_dir.path().toUtf8());
        // Set but empty, XDG_CONFIG_HOME is treated as unset, and the path falls back to
        // $HOME/.config. The two ScopedEnv objects restore their variables in reverse order when
        // the scope ends.
        ScopedEnv config("XDG_CONFIG_HOME", QByteArray());
        EXPECT_EQ(XdgLaunchAtLogin().entryPath(),
                  m_dir.filePath(QStringLiteral(".config/autostart/veyra.desktop")));
    }
}

TEST_F(XdgLaunchAtLoginTest, AnEntryMarkedHiddenCountsAsOff) {
    XdgLaunchAtLogin launch(autostartDir());
    launch.setup(QStringLiteral("Veyra"), QStringLiteral("/usr/bin/veyra"));
    launch.enable();
    // Appending Hidden=true to an existing entry makes isEnabled false, so the file's contents are
    // read, not just its existence checked.
    writeText(launch.entryPath(), readText(launch.entryPath()) + QStringLiteral("Hidden=true\n"));

    EXPECT_FALSE(launch.isEnabled());
}

TEST(XdgExecValue, ThePathIsQuotedAndEscapedAsADesktopEntryRequires) {
    const struct {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/usr/bin/veyra", R"("/usr/bin/veyra")"},
        {"/home/li lei/Veyra App/veyra", R"("/home/li lei/Veyra App/veyra")"},
        {"/opt/a\"b/veyra", R"("/opt/a\\"b/veyra")"},
        {"/opt/$HOME/`x`/veyra", R"("/opt/\\$HOME/\\`x\\`/veyra")"},
        {"/opt/back\\slash/veyra", R"("/opt/back\\\\slash/veyra")"},
        {"/opt/100%/veyra", R"("/opt/100%%/veyra")"},
        {"/opt/应用/veyra", R"("/opt/应用/veyra")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XdgLaunchAtLogin::execValue(QString::fromUtf8(c.path)), QString::fromUtf8(c.exec))
            << c.path;
    }
}

TEST(LaunchAgentLaunchAtLogin, EnableWritesARunAtLoadAgentAndDisableRemovesIt) {
    QTemporaryDir dir;
    LaunchAgentLaunchAtLogin launch(dir.filePath(QStringLiteral("LaunchAgents")));
    // The ampersand in the path must come out as &amp; in the plist.
    launch.setup(QStringLiteral("Veyra"), QStringLiteral("/Applications/Veyra & Co.app/veyra"));

    launch.enable();

    EXPECT_EQ(launch.agentPath(), dir.filePath(QStringLiteral("LaunchAgents/app.veyra.plist")));
    const std::string plist = readText(launch.agentPath()).toStdString();
    EXPECT_THAT(plist, HasSubstr("<key>Label</key>\n    <string>app.veyra</string>"));
    EXPECT_THAT(plist, HasSubstr("<string>/Applications/Veyra &amp; Co.app/veyra</string>"));
    EXPECT_THAT(plist, HasSubstr("<key>RunAtLoad</key>\n    <true/>"));
    EXPECT_TRUE(launch.isEnabled());

    launch.disable();
    EXPECT_FALSE(launch.isEnabled());
}

TEST(LaunchAtLogin, EveryCallBeforeSetupFails) {
    QTemporaryDir dir;
    XdgLaunchAtLogin xdg(dir.filePath(QStringLiteral("autostart")));
    LaunchAgentLaunchAtLogin agent(dir.filePath(QStringLiteral("LaunchAgents")));
    for (LaunchAtLogin* launch :
         {static_cast<LaunchAtLogin*>(&xdg), static_cast<LaunchAtLogin*>(&agent)}) {
        EXPECT_THROW(launch->isEnabled(), AppError);
        EXPECT_THROW(launch->enable(), AppError);
        EXPECT_THROW(launch->disable(), AppError);
    }
    // The failing calls must not create anything, not even the autostart or LaunchAgents
    // directories.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST(LaunchAtLogin, EnablingWhereTheEntryCannotBeWrittenFails) {
    QTemporaryDir dir;
    // The autostart "directory" is a file, so nothing can be created inside it.
    writeText(dir.filePath(QStringLiteral("autostart")), QStringLiteral("x"));
    XdgLaunchAtLogin launch(dir.filePath(QStringLiteral("autostart")));
    launch.setup(QStringLiteral("Veyra"), QStringLiteral("/usr/bin/veyra"));

    EXPECT_THROW(launch.enable(), AppError);
    // After a failed enable() the entry still reads as off.
    EXPECT_FALSE(launch.isEnabled());
}

TEST(LaunchAtLogin, TheFactoryGivesTheXdgEntryOnLinux) {
#ifdef Q_OS_LINUX
    QTemporaryDir dir;
    // The factory's XDG backend takes its directory from XDG_CONFIG_HOME, so its entry lands in
    // the temporary directory.
    ScopedEnv config("XDG_CONFIG_HOME", dir.path().toUtf8());
    const auto launch = createLaunchAtLogin();
    launch->setup(QStringLiteral("Veyra"), QStringLiteral("/usr/bin/veyra"));
    launch->enable();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("autostart/veyra.desktop"))));
#else
    GTEST_SKIP() << "Linux only";
#endif
}

}  // namespace
}  // namespace veyra
