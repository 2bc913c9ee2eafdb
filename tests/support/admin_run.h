#pragma once

#include <QByteArray>
#include <QStringList>

namespace veyra::test {

// One run of the built veyra-admin, as an operator runs it.
struct AdminRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs veyra-admin with the arguments, writes input to its standard input and waits for it to
// end. A program that does not start or end normally is a test failure (exit code -1).
AdminRun runAdmin(const QStringList& arguments, const QByteArray& input = {});

}  // namespace veyra::test
