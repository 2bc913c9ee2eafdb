#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

namespace veyra {

// Some checks need a process of their own: one whose session bus is chosen before anything
// touches it, or one that can die abruptly. Such a check is a "role" that this test program
// plays when started again with VEYRA_TEST_CHILD_ROLE set (see child_role.cpp).

inline constexpr const char* kPlayedMarker = "[child role played to its end]";

struct ChildRoleResult {
    int exitCode = -1;
    bool crashed = false;
    QString output;  // standard output and error, merged

    // Ran to its end with every assertion holding.
    bool passed() const {
        return exitCode == 0 && !crashed && output.contains(QLatin1String(kPlayedMarker));
    }
};

// Runs this test program playing the role, with the environment given, and waits for it.
// A non-empty wrapper is a command prefix the program is appended to (for example a session
// bus runner ending in "exec \"$@\"").
ChildRoleResult runChildRole(const QString& role, QProcessEnvironment environment,
                             const QStringList& wrapper = {}, int timeoutMs = 120000);

// The roles, by name. Each runs inside a test case and reports through gtest assertions.
void registerChildRole(const QString& role, std::function<void()> body);

}  // namespace veyra

// Registers a role body at static-initialisation time.
#define VEYRA_CHILD_ROLE(name, function) \
    static const bool veyra_child_role_##function = (veyra::registerChildRole(name, function), true)
