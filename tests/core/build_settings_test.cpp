/*
 * Checks how BuildSettings::resolve handles a developer-overrides file. Each case writes the file
 * into a temporary directory, resolves the compiled settings against it and captures the console.
 * relayKey may change only when the build accepts overrides and every key in the file is known. At
 * most one console line is allowed; it may carry the file's path but never a value.
 */
#include "core/build_settings.h"

#include "support/console_capture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace veyra {
namespace {

// The override value; it must reach relayKey when applied and never appear in a console line.
const QString kSecretKey = QStringLiteral("OVERRIDDEN-RELAY");  // 16 characters

struct OverridesCase {
    const char* name;
    QByteArray fileContent;  // empty: no file named
    bool accepted;           // a Debug build
    bool applied;
    QString line;  // the one console line, "%1" standing for the file's path; empty: none
};

void PrintTo(const OverridesCase& c, std::ostream* out) {
    *out << c.name;
}

class DeveloperOverridesTest : public ::testing::TestWithParam<OverridesCase> {};

TEST_P(DeveloperOverridesTest, AreAppliedOnlyWhenAcceptedAndSayOneLineWithoutValues) {
    const OverridesCase& c = GetParam();
    QTemporaryDir dir;
    QString path;
    // With no content the path stays empty, which resolve reads as no file named.
    if (!c.fileContent.isEmpty()) {
        path = dir.filePath(QStringLiteral("overrides.json"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.fileContent);
    }
    const BuildSettings compiled = BuildSettings::compiled();
    ConsoleCapture console;

    const BuildSettings resolved = BuildSettings::resolve(compiled, path, c.accepted);

    // When not applied, relayKey must equal the compiled value, even when the file also holds a
    // valid relayKey.
    EXPECT_EQ(resolved.relayKey, c.applied ? kSecretKey : compiled.relayKey);
    // One line at most, compared as text for a readable failure.
    const QString expected = QString(c.line).replace(QStringLiteral("%1"), path);
    // Joining with newlines makes no lines compare equal to an empty text, which is what the
    // silent case expects.
    EXPECT_EQ(console.lines().join(u'\n').toStdString(), expected.toStdString());
    for (const QString& line : console.lines()) {
        EXPECT_FALSE(line.contains(kSecretKey)) << line.toStdString();
    }
}

// The broken case shows that one unknown key rejects the whole file, valid relayKey included.
INSTANTIATE_TEST_SUITE_P(
    Builds, DeveloperOverridesTest,
    ::testing::Values(
        OverridesCase{"DebugBuildAppliesAndSaysSo", R"({"relayKey": "OVERRIDDEN-RELAY"})", true,
                      true, QStringLiteral("[settings] developer overrides active: %1")},
        OverridesCase{"OtherBuildsIgnoreTheFile", R"({"relayKey": "OVERRIDDEN-RELAY"})", false,
                      false,
                      QStringLiteral("[settings] VEYRA_DEV_OVERRIDES ignored: this build does "
                                     "not accept developer overrides")},
        OverridesCase{"BrokenFileChangesNothing",
                      R"({"relayKey": "OVERRIDDEN-RELAY", "relayKeyTypo": "OVERRIDDEN-RELAY"})",
                      true, false,
                      QStringLiteral("[settings] unknown developer-overrides key: relayKeyTypo")},
        OverridesCase{"NoFileIsSilent", {}, true, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace veyra
