/*
 * Runs veyra-admin as a child process with the given input and collects its exit code and both
 * output streams. A failed start, or an end that is not normal or not within the time limit, is
 * recorded as a test failure.
 */
#include "support/admin_run.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace veyra::test {

AdminRun runAdmin(const QStringList& arguments, const QByteArray& input) {
    QProcess process;
    process.start(QStringLiteral(VEYRA_BIN_DIR "/veyra-admin"), arguments);
    if (!process.waitForStarted(30000)) {
        ADD_FAILURE() << "veyra-admin did not start";
        return {};
    }
    process.write(input);
    // Sends end-of-file, so a program that reads all of standard input can finish.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "veyra-admin did not finish normally";
        return {};
    }
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

}  // namespace veyra::test
