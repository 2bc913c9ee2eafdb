#pragma once

#include <QByteArray>
#include <QList>

namespace veyra {

// The font files a process has mapped read-only, as /proc/PID/maps lists them.
struct FontMapping {
    quintptr start = 0;
    quintptr end = 0;
};

// The read-only mappings of font files (.ttf, .ttc, .otf, .otc) in a maps listing. A writable
// mapping is never listed: dropping its pages could lose what was written to them.
QList<FontMapping> fontMappingsIn(const QByteArray& procMaps);

// Drops this process's resident pages of its mapped font files. Laying out the first screens
// reads tables and glyphs scattered through fonts of tens of megabytes (the CJK ones above all),
// and the kernel maps a window of neighbouring pages around every page read, so after start-up
// most of a font's resident pages are ones nothing draws from again. A page read later simply
// comes back from the file (which stays in the page cache); the mappings are also marked for
// random access, so that such a read does not read ahead. Returns the bytes of mappings released;
// 0 where the system offers no such advice.
qint64 releaseFontPages();

}  // namespace veyra
