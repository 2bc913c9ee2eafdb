/*
 * Tests the font page helpers on Linux. fontMappingsIn parses /proc maps text. releaseFontPages
 * drops the resident pages of read-only font mappings. The second test maps a 1 MiB .ttf file
 * itself, touches every page, and measures the mapping's resident size through
 * residentKbOfMappingAt: before the release, after it, and after one later read.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/mman.h>
#include <unistd.h>

#include "platform/system/font_pages.h"

namespace veyra {
namespace {

// Only the first, second and seventh sample lines are expected. They are read-only mappings,
// private or shared, of .ttc, .OTF and .otc files, including a path with spaces. The writable,
// executable, anonymous, deleted, unparsable and reversed-range lines must be dropped.
TEST(FontMappingsInTest, ListsOnlyReadOnlyMappingsOfFontFiles) {
    const QByteArray maps =
        "7f0000000000-7f0000100000 r--p 00000000 08:01 11 /usr/share/fonts/noto/NotoSansCJK.ttc\n"
        "7f0000200000-7f0000210000 r--s 00000000 08:01 12 /home/li lei/fonts/My Font.OTF\n"
        "7f0000300000-7f0000310000 rw-p 00000000 08:01 13 /usr/share/fonts/edited.ttf\n"
        "7f0000400000-7f0000410000 r-xp 00000000 08:01 14 /usr/lib/libfreetype.so.6\n"
        "7f0000500000-7f0000510000 rw-p 00000000 00:00 0 \n"
        "7f0000600000-7f0000610000 r--p 00000000 08:01 15 /tmp/font.ttf (deleted)\n"
        "7f0000700000-7f0000710000 r--p 00000000 08:01 16 /fonts/a.otc\n"
        "zzzz-7f0000810000 r--p 00000000 08:01 17 /fonts/b.ttf\n"
        "7f0000910000-7f0000900000 r--p 00000000 08:01 18 /fonts/backwards.ttf\n"
        "\n";

    const QList<FontMapping> found = fontMappingsIn(maps);

    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found.at(0).start, quintptr(0x7f0000000000));
    EXPECT_EQ(found.at(0).end, quintptr(0x7f0000100000));
    EXPECT_EQ(found.at(1).start, quintptr(0x7f0000200000));
    EXPECT_EQ(found.at(2).start, quintptr(0x7f0000700000));
}

// The resident size of the mapping that starts at an address, from /proc/self/smaps.
qint64 residentKbOfMappingAt(const void* start) {
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly)) {
        return -1;
    }
    // The header key is the start address in lower-case hex without leading zeros, followed by
    // '-', matching the range column of smaps.
    const QByteArray head = QByteArray::number(reinterpret_cast<quintptr>(start), 16) + '-';
    bool inMapping = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        // A mapping's header starts with its address range; its fields follow as "Key: value".
        if (line.split(' ').first().contains('-')) {
            // inMapping holds only until the next header, so the Rss line of a different mapping
            // is never taken.
            inMapping = line.startsWith(head);
        } else if (inMapping && line.startsWith("Rss:")) {
            // For example, "Rss:     1024 kB" yields 1024. The function answers -1 if the file
            // cannot be read or the mapping is not found.
            return line.mid(4).trimmed().split(' ').first().toLongLong();
        }
    }
    return -1;
}

TEST(ReleaseFontPagesTest, DropsTheReadPagesAndALaterReadBringsBackOnlyItsNeighbourhood) {
    constexpr qsizetype kSize = 1024 * 1024;
    QTemporaryDir dir;
    QFile font(dir.filePath(QStringLiteral("probe.ttf")));
    ASSERT_TRUE(font.open(QIODevice::WriteOnly));
    QByteArray content(kSize, '\0');
    for (qsizetype i = 0; i < kSize; ++i) {
        content[i] = char(i * 7 % 251);
    }
    ASSERT_EQ(font.write(content), kSize);
    font.close();
    ASSERT_TRUE(font.open(QIODevice::ReadOnly));
    const auto* mapped = static_cast<const char*>(
        ::mmap(nullptr, kSize, PROT_READ, MAP_PRIVATE, font.handle(), 0));
    ASSERT_NE(mapped, MAP_FAILED);

    long sum = 0;
    // Reading one byte per 4096-byte page faults every page in. sum is printed on failure so the
    // reads are used.
    for (qsizetype i = 0; i < kSize; i += 4096) {
        sum += mapped[i];
    }
    ASSERT_GE(residentKbOfMappingAt(mapped), 1000) << sum;

    // The answer is compared with the 1 MiB size, so it must cover at least this whole mapping.
    EXPECT_GE(releaseFontPages(), kSize);
    EXPECT_EQ(residentKbOfMappingAt(mapped), 0);

    // One byte read brings back its page and at most the small window the kernel maps around a
    // fault (64 KiB by default), not the whole file read before.
    EXPECT_EQ(mapped[kSize / 2 + 3], content.at(kSize / 2 + 3));
    EXPECT_LE(residentKbOfMappingAt(mapped), 128);
    // After the release the whole mapping still reads back as the file content, page by page from
    // the file.
    EXPECT_EQ(QByteArray(mapped, kSize), content);
    ::munmap(const_cast<char*>(mapped), kSize);
}

}  // namespace
}  // namespace veyra
