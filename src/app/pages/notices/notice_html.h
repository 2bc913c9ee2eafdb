#pragma once

#include <QString>

namespace veyra {

// The readable text of an announcement's HTML: line breaks, list items and paragraphs become
// lines, every other tag goes, the common entities are decoded, runs of blank lines shrink to
// one empty line, and the result is trimmed.
QString stripNoticeHtml(const QString& html);

}  // namespace veyra
