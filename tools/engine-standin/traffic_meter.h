#pragma once

#include <QtGlobal>

namespace standin {

// Running totals of the bytes the mixed inbound relayed; readers take differences.
struct TrafficMeter {
    quint64 up = 0;    // client to target
    quint64 down = 0;  // target to client
};

}  // namespace standin
