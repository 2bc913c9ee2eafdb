/*
 * Drives a QWidget owned by the host through a QPointer, so every call does nothing once the
 * widget is gone. Close prevention is an event filter installed in the constructor: while it is
 * on, Close events are ignored and closeRequested is emitted instead. destroy() sets a one-way
 * flag, removes the filter and closes the window; after that, show() and focus() return at once.
 */
#include "platform/gui/qt_window_manager.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace veyra {

QtWindowManager::QtWindowManager(QWidget* window, QObject* parent)
    : WindowManager(parent), m_window(window) {
    if (m_window) {
        m_window->installEventFilter(this);
    }
}

QtWindowManager::~QtWindowManager() {
    if (m_window) {
        m_window->removeEventFilter(this);
    }
}

void QtWindowManager::setSize(QSize size) {
    if (m_window) {
        m_window->resize(size);
    }
}

void QtWindowManager::setMinimumSize(QSize size) {
    if (m_window) {
        m_window->setMinimumSize(size);
    }
}

void QtWindowManager::center() {
    if (!m_window) {
        return;
    }
    // The window's own screen is used, or the primary screen as a fallback. The frame, with its
    // decorations, is centred on the available area. For example, an 800x600 frame on a 1920x1040
    // area at 0,0 is moved so its top-left is at 560,220.
    QScreen* screen = m_window->screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return;
    }
    QRect frame = m_window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    m_window->move(frame.topLeft());
}

void QtWindowManager::setTitle(const QString& title) {
    if (m_window) {
        m_window->setWindowTitle(title);
    }
}

void QtWindowManager::show() {
    if (!m_window || m_destroyed) {
        return;
    }
    // A minimized window needs showNormal() to be restored; show() alone does not clear its
    // minimized state.
    if (m_window->isMinimized()) {
        m_window->showNormal();
    } else {
        m_window->show();
    }
}

void QtWindowManager::hide() {
    if (m_window) {
        m_window->hide();
    }
}

void QtWindowManager::focus() {
    if (!m_window || m_destroyed) {
        return;
    }
    m_window->raise();
    m_window->activateWindow();
}

bool QtWindowManager::isVisible() const {
    return m_window && m_window->isVisible();
}

void QtWindowManager::setPreventClose(bool prevent) {
    m_preventClose = prevent;
}

void QtWindowManager::destroy() {
    // The window belongs to the host, which frees it; here it is closed for good.
    m_destroyed = true;
    if (m_window) {
        m_window->removeEventFilter(this);
        m_window->close();
    }
}

bool QtWindowManager::eventFilter(QObject* watched, QEvent* event) {
    // Ignoring the event keeps the window open, and returning true stops it from going further.
    // After destroy() this branch is skipped, so the close goes through.
    if (watched == m_window && event->type() == QEvent::Close && m_preventClose && !m_destroyed) {
        event->ignore();
        Q_EMIT closeRequested();
        return true;
    }
    return WindowManager::eventFilter(watched, event);
}

}  // namespace veyra
