#pragma once

#include <QMap>
#include <QString>

namespace veyra::bench {

// One reading of this process's memory: its resident size, its resident size per mapping, and
// the resident size of the browser engine's helper processes (QtWebEngineProcess below it).
struct MemoryReading {
    qint64 residentKb = 0;
    qint64 childrenResidentKb = 0;
    int childCount = 0;
    QMap<QString, qint64> byMapping;
};

MemoryReading readMemory();

}  // namespace veyra::bench
