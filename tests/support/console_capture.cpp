/*
 * Sends Qt's message output into one process-wide list while a ConsoleCapture lives, then puts
 * back the handler that was installed before it.
 */
#include "support/console_capture.h"

namespace veyra {

namespace {

QStringList& capturedLines() {
    static QStringList lines;
    return lines;
}

void capture(QtMsgType, const QMessageLogContext&, const QString& message) {
    capturedLines().append(message);
}

}  // namespace

ConsoleCapture::ConsoleCapture() {
    // Starting empty drops lines kept by an earlier capture.
    capturedLines().clear();
    m_previous = qInstallMessageHandler(capture);
}

ConsoleCapture::~ConsoleCapture() {
    qInstallMessageHandler(m_previous);
}

const QStringList& ConsoleCapture::lines() const {
    return capturedLines();
}

}  // namespace veyra
