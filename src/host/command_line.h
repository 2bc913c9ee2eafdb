#pragma once

#include <QString>
#include <QStringList>

namespace veyra::host {

// What the command line asks of this start. It is read before the application object exists,
// so that --version and --help work without a display and before a running copy is asked to
// come forward.
struct CommandLine {
    enum class Action { run, showVersion, showHelp, fail };
    Action action = Action::run;
    // The text to print for showVersion, showHelp and fail (one line for fail).
    QString text;
};

// arguments as the process got them, program name first. Qt's own GUI options (-platform xcb,
// -style …) are let through for the application object to take.
CommandLine parseCommandLine(const QStringList& arguments, const QString& version);

}  // namespace veyra::host
