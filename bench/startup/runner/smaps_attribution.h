#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

namespace veyra::bench {

// Resident kilobytes of one /proc/PID/smaps, summed per mapping: a file's basename, the
// kernel's own name for the others ("[heap]", "[stack]", ...), "[anon]" for unnamed memory.
QMap<QString, qint64> residentKbByMapping(const QByteArray& smaps);

struct MappingDifference {
    QString mapping;
    qint64 measuredKb = 0;
    qint64 baselineKb = 0;

    qint64 differenceKb() const { return measuredKb - baselineKb; }
    bool operator==(const MappingDifference&) const = default;
};

// The `limit` mappings whose resident size differs most between the two programs, the largest
// difference (either way) first; a mapping only one of them has counts as 0 in the other.
QList<MappingDifference> largestDifferences(const QMap<QString, qint64>& measured,
                                            const QMap<QString, qint64>& baseline, int limit);

}  // namespace veyra::bench
