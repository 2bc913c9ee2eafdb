#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace veyra {

// A directory of stand-in proxy tools for a test PATH. Every tool appends one line to a shared
// record: its name, then each argument, separated by tabs.
class StandInTools {
public:
    StandInTools();

    QString directory() const { return m_dir.path(); }
    QString recordPath() const;

    // A recording tool that prints `output` and exits with `exitStatus`.
    void add(const QString& name, const QByteArray& output = {}, int exitStatus = 0);
    void remove(const QString& name);

    // Every recorded run so far, tool name first, in the order they ran.
    QList<QStringList> runs() const;
    void forgetRuns();

private:
    QTemporaryDir m_dir;
};

}  // namespace veyra
