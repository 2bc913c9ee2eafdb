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
    // Bytes per second the traffic stream reports on top of what was relayed (the demo's
    // moving speed chart).
    quint64 trafficUp = 0;
    quint64 trafficDown = 0;
    QStringList unknownEntries;

    static FaultPlan parse(const QString& text);
    static FaultPlan fromEnvironment();
};

}  // namespace standin
