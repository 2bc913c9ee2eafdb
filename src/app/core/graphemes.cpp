/*
 * Cuts text after the count-th grapheme boundary that QTextBoundaryFinder finds from the start.
 */
#include "core/graphemes.h"

#include <QTextBoundaryFinder>

namespace veyra {

QString leadingGraphemes(const QString& text, int count) {
    if (count <= 0 || text.isEmpty()) {
        return {};
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int taken = 0; taken < count; ++taken) {
        const qsizetype next = finder.toNextBoundary();
        // Past the last boundary the finder returns -1, so shorter text comes back whole.
        if (next < 0) {
            break;
        }
        end = next;
    }
    return text.left(end);
}

}  // namespace veyra
