/*
 * Forwards text reads and writes to the application's clipboard, which needs a QGuiApplication to
 * exist.
 */
#include "platform/gui/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace veyra {

QString QtClipboard::text() const {
    return QGuiApplication::clipboard()->text();
}

void QtClipboard::setText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

}  // namespace veyra
