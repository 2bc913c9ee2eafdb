/*
 * Parses /proc/PID/smaps text into resident kilobytes per mapping name, and ranks names by how
 * much two such tables differ. A header line sets the current mapping, and each following Rss:
 * line adds to it. Several mappings of one library therefore sum under its basename, and all
 * unnamed regions sum under "[anon]".
 */
#include "smaps_attribution.h"

#include <QSet>

#include <algorithm>
#include <cstdlib>

namespace veyra::bench {

namespace {

// A mapping's header is "start-end perms offset dev inode [path]"; its fields are "Name: value".
bool isHeader(const QByteArray& line) {
    const qsizetype dash = line.indexOf('-');
    const qsizetype space = line.indexOf(' ');
    // "7f00-7f10 r-xp ..." passes. Field lines fail either because they have no dash or because a
    // colon appears before their first space.
    return dash > 0 && space > dash && !line.left(space).contains(':');
}

QString mappingName(const QByteArray& header) {
    // The path is what follows the five fixed fields; it may itself contain spaces.
    qsizetype at = 0;
    // Skips five runs of spaces, after the range, perms, offset, dev and inode; at then points at
    // the path, or at the end of the line.
    for (int field = 0; field < 5 && at >= 0; ++field) {
        at = header.indexOf(' ', at);
        while (at >= 0 && at < header.size() && header[at] == ' ') {
            ++at;
        }
    }
    const QString path = at < 0 ? QString() : QString::fromUtf8(header.mid(at)).trimmed();
    if (path.isEmpty()) {
        return QStringLiteral("[anon]");
    }
    if (path.startsWith(QLatin1Char('['))) {
        return path;
    }
    // "/usr/lib/libfoo.so.6" becomes "libfoo.so.6", while a bracketed kernel name such as "[heap]"
    // was returned whole above.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace

QMap<QString, qint64> residentKbByMapping(const QByteArray& smaps) {
    QMap<QString, qint64> resident;
    QString current;
    for (const QByteArray& line : smaps.split('\n')) {
        if (isHeader(line)) {
            current = mappingName(line);
        } else if (line.startsWith("Rss:") && !current.isEmpty()) {
            resident[current] += line.mid(4).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return resident;
}

QList<MappingDifference> largestDifferences(const QMap<QString, qint64>& measured,
                                            const QMap<QString, qint64>& baseline, int limit) {
    QSet<QString> names(measured.keyBegin(), measured.keyEnd());
    names.unite(QSet<QString>(baseline.keyBegin(), baseline.keyEnd()));
    QList<MappingDifference> rows;
    for (const QString& name : names) {
        rows.append({name, measured.value(name), baseline.value(name)});
    }
    std::sort(rows.begin(), rows.end(), [](const MappingDifference& a, const MappingDifference& b) {
        const qint64 left = std::abs(a.differenceKb());
        const qint64 right = std::abs(b.differenceKb());
        // Equal sizes are ordered by name, so the table comes out the same from run to run.
        return left != right ? left > right : a.mapping < b.mapping;
    });
    if (rows.size() > limit) {
        rows.resize(limit);
    }
    return rows;
}

}  // namespace veyra::bench
