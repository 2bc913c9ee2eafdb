#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace veyra {

// Every file under dir, relative to it.
QStringList filesUnder(const QString& dir);

// A private home: HOME and the XDG directories point into dir, so anything a store might write
// lands where the test can see it.
QProcessEnvironment privateHome(const QString& dir);

// A command prefix (for runChildRole) that runs the program after it on a session bus of its
// own with an unlocked keyring in the private home; points XDG_RUNTIME_DIR of environment at
// home/run. Empty when dbus-run-session or gnome-keyring-daemon is not installed.
QStringList secretServiceWrapper(QProcessEnvironment& environment, const QString& home);

// The files under home that are not the keyring daemon's own (encrypted) ones.
QStringList filesBesidesTheKeyring(const QString& home);

}  // namespace veyra
