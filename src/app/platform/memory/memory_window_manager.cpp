/*
 * Implements the in-memory window. Every method logs its call first, even when the call then has
 * no effect, and only then updates the flags. Visibility and focus follow fixed rules: show() does
 * nothing after destroy(), focus only holds on a visible window, and hiding, destroying or closing
 * clears focus.
 */
#include "platform/memory/memory_window_manager.h"

namespace veyra {
namespace {

QString sizeText(QSize size) {
    // For example, QSize(960, 680) gives "960x680".
    return QString::number(size.width()) % u'x' % QString::number(size.height());
}

}  // namespace

void MemoryWindowManager::setSize(QSize size) {
    m_calls.append(u"setSize " % sizeText(size));
    m_size = size;
}

void MemoryWindowManager::setMinimumSize(QSize size) {
    m_calls.append(u"setMinimumSize " % sizeText(size));
    m_minimumSize = size;
}

void MemoryWindowManager::center() {
    m_calls.append(QStringLiteral("center"));
    m_centered = true;
}

void MemoryWindowManager::setTitle(const QString& title) {
    m_calls.append(u"setTitle " % title);
    m_title = title;
}

void MemoryWindowManager::show() {
    m_calls.append(QStringLiteral("show"));
    // After destroy() the call is still logged, but the window stays hidden.
    m_visible = !m_destroyed;
}

void MemoryWindowManager::hide() {
    m_calls.append(QStringLiteral("hide"));
    m_visible = false;
    m_focused = false;
}

void MemoryWindowManager::focus() {
    m_calls.append(QStringLiteral("focus"));
    // Focusing a hidden window leaves it unfocused.
    m_focused = m_visible;
}

void MemoryWindowManager::setPreventClose(bool prevent) {
    m_calls.append(prevent ? QStringLiteral("setPreventClose true")
                           : QStringLiteral("setPreventClose false"));
    m_preventClose = prevent;
}

void MemoryWindowManager::destroy() {
    m_calls.append(QStringLiteral("destroy"));
    m_destroyed = true;
    m_visible = false;
    m_focused = false;
}

bool MemoryWindowManager::requestClose() {
    // A destroyed window neither closes nor emits closeRequested.
    if (m_destroyed) {
        return false;
    }
    // The window stays visible and focused; requestClose() itself is never added to the call log.
    if (m_preventClose) {
        Q_EMIT closeRequested();
        return false;
    }
    m_visible = false;
    m_focused = false;
    return true;
}

}  // namespace veyra
