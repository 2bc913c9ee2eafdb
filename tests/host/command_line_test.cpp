#include <gtest/gtest.h>

#include <QProcess>

#include "command_line.h"

namespace veyra::host {
namespace {

using Action = CommandLine::Action;

struct CommandLineCase {
    const char* name;
    QStringList arguments;
    Action action;
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, ReadsWhatTheStartAsksFor) {
    const CommandLineCase& c = GetParam();
    QStringList arguments{QStringLiteral("veyra")};
    arguments += c.arguments;
    EXPECT_EQ(parseCommandLine(arguments, QStringLiteral("1.2.3")).action, c.action);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, CommandLineTest,
    ::testing::Values(
        CommandLineCase{"Nothing", {}, Action::run},
        CommandLineCase{
            "QtPlatform", {QStringLiteral("-platform"), QStringLiteral("offscreen")}, Action::run},
        CommandLineCase{
            "QtStyleAndReverse",
            {QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("-reverse")},
            Action::run},
        CommandLineCase{"Version", {QStringLiteral("--version")}, Action::showVersion},
        CommandLineCase{"ShortVersion", {QStringLiteral("-v")}, Action::showVersion},
        CommandLineCase{"Help", {QStringLiteral("--help")}, Action::showHelp},
        CommandLineCase{"HelpWins", {QStringLiteral("-v"), QStringLiteral("-h")}, Action::showHelp},
        CommandLineCase{"UnknownOption", {QStringLiteral("--bogus")}, Action::fail},
        CommandLineCase{"StrayWord", {QStringLiteral("connect")}, Action::fail},
        CommandLineCase{"PlatformWithoutValue", {QStringLiteral("-platform")}, Action::fail}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineTextTest, VersionHelpAndErrorsSayWhatTheyShould) {
    const QString program = QStringLiteral("veyra");
    EXPECT_EQ(
        parseCommandLine({program, QStringLiteral("--version")}, QStringLiteral("1.2.3")).text,
        QStringLiteral("Veyra 1.2.3"));
    const QString help = parseCommandLine({program, QStringLiteral("--help")}, {}).text;
    EXPECT_TRUE(help.contains(QStringLiteral("veyra [options]"))) << qPrintable(help);
    EXPECT_TRUE(help.contains(QStringLiteral("--version")));
    EXPECT_FALSE(help.contains(QStringLiteral("platform"))) << "Qt's own options stay unlisted";
    const QString error = parseCommandLine({program, QStringLiteral("--bogus")}, {}).text;
    EXPECT_TRUE(error.contains(QStringLiteral("bogus")));
    EXPECT_FALSE(error.contains(QLatin1Char('\n'))) << "one line";
}

// The built program answers before it needs a display or looks for a running copy.
TEST(BuiltProgramTest, AnswersVersionAndRefusesUnknownOptionsWithStatusTwo) {
    const QString veyra = QStringLiteral(VEYRA_BIN_DIR "/veyra");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    QProcess version;
    version.setProcessEnvironment(environment);
    version.start(veyra, {QStringLiteral("--version")});
    ASSERT_TRUE(version.waitForFinished(20000));
    EXPECT_EQ(version.exitCode(), 0);
    EXPECT_EQ(version.readAllStandardOutput().trimmed(), QByteArray("Veyra " VEYRA_VERSION));

    QProcess unknown;
    unknown.setProcessEnvironment(environment);
    unknown.start(veyra, {QStringLiteral("--bogus")});
    ASSERT_TRUE(unknown.waitForFinished(20000));
    EXPECT_EQ(unknown.exitCode(), 2);
    EXPECT_EQ(unknown.readAllStandardError().trimmed().count('\n'), 0);
    EXPECT_TRUE(unknown.readAllStandardOutput().isEmpty());
}

}  // namespace
}  // namespace veyra::host
