#include "child_role.h"

#include <QCoreApplication>
#include <QMap>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdio>

namespace veyra {
namespace {

QMap<QString, std::function<void()>>& roles() {
    static QMap<QString, std::function<void()>> map;
    return map;
}

constexpr const char* kRoleVariable = "VEYRA_TEST_CHILD_ROLE";

}  // namespace

ChildRoleResult runChildRole(const QString& role, QProcessEnvironment environment,
                             const QStringList& wrapper, int timeoutMs) {
    environment.insert(QString::fromLatin1(kRoleVariable), role);
    QStringList command = wrapper;
    command << QCoreApplication::applicationFilePath()
            << QStringLiteral("--gtest_also_run_disabled_tests")
            << QStringLiteral("--gtest_filter=ChildRole.DISABLED_Play");

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(command.takeFirst(), command);
    ChildRoleResult result;
    if (!process.waitForStarted(timeoutMs) || !process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        result.output = QStringLiteral("role did not finish: ") + process.errorString();
        return result;
    }
    result.exitCode = process.exitCode();
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.output = QString::fromUtf8(process.readAll());
    return result;
}

void registerChildRole(const QString& role, std::function<void()> body) {
    roles().insert(role, std::move(body));
}

// Not a test: the entry a child process runs to play its role. Disabled, so an ordinary run of
// the program never plays it.
TEST(ChildRole, DISABLED_Play) {
    const QString role = qEnvironmentVariable(kRoleVariable);
    ASSERT_TRUE(roles().contains(role)) << "unknown role: " << role.toStdString();
    roles().value(role)();
    // Tells the parent the role really ran (a filter matching nothing would also exit 0).
    std::printf("%s\n", kPlayedMarker);
}

}  // namespace veyra
