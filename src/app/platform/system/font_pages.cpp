/*
 * Finds the read-only font file mappings in a /proc maps listing and, on Linux, asks the kernel to
 * drop their resident pages. fontMappingsIn only parses text, so it works on any listing handed to
 * it. releaseFontPages reads this process's own listing, runs it through that parser, and sums the
 * lengths of the mappings that accepted both pieces of advice.
 */
#include "platform/system/font_pages.h"

#include <QFile>

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#endif

namespace veyra {
namespace {

// The suffixes are compared against a lowercased copy, so "Font.TTF" matches as well.
bool isFontFile(const QByteArray& path) {
    const QByteArray lower = path.toLower();
    for (const char* suffix : {".ttf", ".ttc", ".otf", ".otc"}) {
        if (lower.endsWith(suffix)) {
            return true;
        }
    }
    return false;
}

}  // namespace

QList<FontMapping> fontMappingsIn(const QByteArray& procMaps) {
    // Each line: start-end perms offset dev inode [path]; the path is the rest of the line.
    QList<FontMapping> mappings;
    for (const QByteArray& line : procMaps.split('\n')) {
        // simplified() collapses the padding between columns into single spaces; a path containing
        // spaces is split too, and only its last piece is checked for a font suffix.
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Fewer than six fields means there is no path column; the "r-" prefix demands readable
        // and not writable.
        if (fields.size() < 6 || !fields.at(1).startsWith("r-") || !isFontFile(fields.last())) {
            continue;
        }
        const QList<QByteArray> range = fields.at(0).split('-');
        bool startOk = false;
        bool endOk = false;
        // Example: "7f00a000-7f00c000" gives a start of 0x7f00a000 and an end of 0x7f00c000, which
        // is 8192 bytes.
        const FontMapping mapping{static_cast<quintptr>(range.value(0).toULongLong(&startOk, 16)),
                                  static_cast<quintptr>(range.value(1).toULongLong(&endOk, 16))};
        // A malformed range, an unparsable hex number or an empty range skips only that line.
        if (range.size() == 2 && startOk && endOk && mapping.end > mapping.start) {
            mappings.append(mapping);
        }
    }
    return mappings;
}

qint64 releaseFontPages() {
#if defined(Q_OS_LINUX)
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        return 0;
    }
    qint64 advised = 0;
    for (const FontMapping& mapping : fontMappingsIn(maps.readAll())) {
        void* start = reinterpret_cast<void*>(mapping.start);
        const size_t length = mapping.end - mapping.start;
        // MADV_RANDOM goes first, so later faults on these pages do not read ahead; a mapping
        // counts only when both calls return 0.
        if (::madvise(start, length, MADV_RANDOM) == 0 &&
            ::madvise(start, length, MADV_DONTNEED) == 0) {
            advised += static_cast<qint64>(length);
        }
    }
    return advised;
#else
    return 0;
#endif
}

}  // namespace veyra
