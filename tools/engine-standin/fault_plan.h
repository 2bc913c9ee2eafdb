#pragma once

#include <QString>
#include <QStringList>

namespace standin {

// Misbehaviour that tests ask for through VEYRA_STANDIN_FAULT (comma-separated entries).
struct FaultPlan {
    int exitAfterMs = -1;
    int startDelayMs = 0;
    bool noStartMarker = false;
    bool errorsThenExit = false;
    bool ignoreSigterm = false;
    QStringList unknownEntries;

    static FaultPlan parse(const QString& text);
    static FaultPlan fromEnvironment();
};

}  // namespace standin
