#pragma once

#include <QtGlobal>

namespace standin {

// Running totals of the bytes the mixed inbound relayed; readers take differences.
struct TrafficMeter {
    quint64 up = 0;    // client to target
    quint64 down = 0;  // target to client
    // Reported every second on top of the relayed bytes, in a fixed rise and fall around
    // these rates so that a speed chart moves.
    quint64 syntheticUp = 0;
    quint64 syntheticDown = 0;
};

}  // namespace standin
