#pragma once

#include "platform/window_manager.h"

#include <QPointer>

class QWidget;

namespace veyra {

// Drives the host's main window. Close prevention is an event filter on the window, so the
// window class itself needs no knowledge of it.
class QtWindowManager : public WindowManager {
    Q_OBJECT
public:
    explicit QtWindowManager(QWidget* window, QObject* parent = nullptr);
    ~QtWindowManager() override;

    void setSize(QSize size) override;
    void setMinimumSize(QSize size) override;
    void center() override;
    void setTitle(const QString& title) override;
    void show() override;
    void hide() override;
    void focus() override;
    bool isVisible() const override;
    void setPreventClose(bool prevent) override;
    bool isPreventClose() const override { return m_preventClose; }
    void destroy() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
    bool m_preventClose = false;
    bool m_destroyed = false;
};

}  // namespace veyra
