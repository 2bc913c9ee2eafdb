/*
 * Tests the startup benchmark's memory attribution. residentKbByMapping reads smaps text and sums
 * each mapping's Rss under a short name. largestDifferences compares two such maps and ranks names
 * by how far apart their sizes are.
 */
#include "smaps_attribution.h"

#include <gtest/gtest.h>

namespace veyra::bench {

namespace {

// The shape of /proc/PID/smaps on Linux 6: a header per mapping, then its fields.
const QByteArray kSmaps = QByteArrayLiteral(
    "55d0c1a4e000-55d0c1a6f000 r--p 00000000 fe:01 1311      /usr/bin/veyra\n"
    "Size:                132 kB\n"
    "Rss:                 120 kB\n"
    "Pss:                 120 kB\n"
    "VmFlags: rd mr mw me dw sd\n"
    "55d0c1a6f000-55d0c1a9f000 r-xp 00021000 fe:01 1311      /usr/bin/veyra\n"
    "Rss:                  80 kB\n"
    "55d0c2000000-55d0c2400000 rw-p 00000000 00:00 0         [heap]\n"
    "Rss:                4000 kB\n"
    "7f1c2c000000-7f1c2c021000 rw-p 00000000 00:00 0 \n"
    "Rss:                 132 kB\n"
    "7f1c2d000000-7f1c2d021000 rw-p 00000000 00:00 0\n"
    "Rss:                  68 kB\n"
    "7f1c2e000000-7f1c2e100000 r--p 00000000 fe:01 77        /usr/lib/x86_64-linux-gnu/libc.so.6\n"
    "Rss:                 900 kB\n"
    "7f1c2f000000-7f1c2f001000 r--p 00000000 fe:01 78        /opt/other/lib/libc.so.6\n"
    "Rss:                   4 kB\n"
    "7f1c30000000-7f1c30010000 rw-s 00000000 00:05 99        /memfd:shm area (deleted)\n"
    "Rss:                  64 kB\n"
    "7ffd1000000-7ffd1021000 rw-p 00000000 00:00 0           [stack]\n"
    "Rss:                  40 kB\n");

// Only Rss lines count: the first veyra mapping adds 120, not its Size or Pss, plus 80 from the
// second, giving 200. The two libc.so.6 mappings sit under different directories but are summed as
// 904 (900 + 4). Both nameless mappings, one header with a trailing space and one without, fall
// into [anon] as 132 + 68 = 200.
TEST(SmapsAttribution, SumsResidentSizePerMappingName) {
    const QMap<QString, qint64> expected{
        {QStringLiteral("veyra"), 200},
        {QStringLiteral("[heap]"), 4000},
        {QStringLiteral("[anon]"), 200},
        {QStringLiteral("libc.so.6"), 904},
        {QStringLiteral("memfd:shm area (deleted)"), 64},
        {QStringLiteral("[stack]"), 40},
    };
    EXPECT_EQ(residentKbByMapping(kSmaps), expected);
}

// The ranking uses the absolute gap, and a name missing from one side counts as 0 there. [heap] is
// 7000 apart, [anon] 6000 (baseline larger), libveyra.so 5000, libc.so.6 20 and libssl.so.3 10.
TEST(SmapsAttribution, OrdersByTheSizeOfTheDifferenceEitherWay) {
    const QMap<QString, qint64> measured{{QStringLiteral("[heap]"), 9000},
                                         {QStringLiteral("libveyra.so"), 5000},
                                         {QStringLiteral("libc.so.6"), 900},
                                         {QStringLiteral("[anon]"), 1000}};
    const QMap<QString, qint64> baseline{{QStringLiteral("[heap]"), 2000},
                                         {QStringLiteral("libc.so.6"), 880},
                                         {QStringLiteral("[anon]"), 7000},
                                         {QStringLiteral("libssl.so.3"), 10}};
    const QList<MappingDifference> expected{
        {QStringLiteral("[heap]"), 9000, 2000},
        {QStringLiteral("[anon]"), 1000, 7000},
        {QStringLiteral("libveyra.so"), 5000, 0},
    };
    // With a limit of 3, libc.so.6 (20) and libssl.so.3 (10) fall off the end.
    EXPECT_EQ(largestDifferences(measured, baseline, 3), expected);
    // With a limit above the count, the result has one entry per name found in either map: four
    // plus libssl.so.3, five in all.
    EXPECT_EQ(largestDifferences(measured, baseline, 10).size(), 5);
}

}  // namespace

}  // namespace veyra::bench
