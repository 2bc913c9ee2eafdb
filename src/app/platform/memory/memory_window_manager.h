#pragma once

#include "platform/window_manager.h"

#include <QStringList>

namespace veyra {

// A window that exists only as state. Every call is logged in order as text ("setSize 960x680",
// "setMinimumSize 480x560", "center", "setTitle Veyra", "show", "hide", "focus",
// "setPreventClose true", "destroy"); requestClose() plays the user pressing the close button.
class MemoryWindowManager : public WindowManager {
    Q_OBJECT
public:
    using WindowManager::WindowManager;

    void setSize(QSize size) override;
    void setMinimumSize(QSize size) override;
    void center() override;
    void setTitle(const QString& title) override;
    void show() override;
    void hide() override;
    void focus() override;
    bool isVisible() const override { return m_visible; }
    void setPreventClose(bool prevent) override;
    bool isPreventClose() const override { return m_preventClose; }
    void destroy() override;

    // The close button: with prevent-close set the window stays and closeRequested is emitted;
    // otherwise the window closes (is hidden). Answers whether it closed.
    bool requestClose();

    const QStringList& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    QSize size() const { return m_size; }
    QSize minimumSize() const { return m_minimumSize; }
    const QString& title() const { return m_title; }
    bool isCentered() const { return m_centered; }
    bool isFocused() const { return m_focused; }
    bool isDestroyed() const { return m_destroyed; }

private:
    QStringList m_calls;
    QSize m_size;
    QSize m_minimumSize;
    QString m_title;
    bool m_visible = false;
    bool m_centered = false;
    bool m_focused = false;
    bool m_preventClose = false;
    bool m_destroyed = false;
};

}  // namespace veyra
