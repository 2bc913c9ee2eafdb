#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace veyra {

// A directory of stand-in proxy tools for a test PATH. Every tool appends one line to a shared
// record: its name, then each argument, separated by tabs.
//
// The settings tools also keep what they are told in a shared settings store and answer queries
// from it, so that a test can pre-set a user's proxy and see whether it comes back. Store keys:
//   gsettings        "<schema> <key>" → the GVariant text ("'manual'", "'proxy.corp'", "3128");
//                    unset keys answer their defaults ('none', '', 0)
//   k*config5/6      "<file>/<group>/<key>" → the value; unset keys answer an empty line
//   networksetup     "<service> <proxy> enabled|server|port", <proxy> being webproxy,
//                    securewebproxy or socksfirewallproxy, enabled being Yes or No; -set<proxy>
//                    also switches it on, as the real tool does; unset: off, no server, port 0
class StandInTools {
public:
    StandInTools();

    QString directory() const { return m_dir.path(); }
    QString recordPath() const;

    // A recording tool that prints `output` for commands it does not answer from the store, and
    // exits with `exitStatus`. A failing tool changes nothing in the store.
    void add(const QString& name, const QByteArray& output = {}, int exitStatus = 0);
    void remove(const QString& name);

    void store(const QString& key, const QString& value);
    void store(const QMap<QString, QString>& values);
    // The stored value, or nothing when the key was never set.
    std::optional<QString> stored(const QString& key) const;

    // Every recorded run so far, tool name first, in the order they ran.
    QList<QStringList> runs() const;
    void forgetRuns();

private:
    QString storeSlot(const QString& key) const;

    QTemporaryDir m_dir;
};

}  // namespace veyra
