#pragma once

#include <QObject>
#include <QSize>
#include <QString>

namespace veyra {

// The one main window, as the app drives it.
class WindowManager : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~WindowManager() override = default;

    virtual void setSize(QSize size) = 0;
    virtual void setMinimumSize(QSize size) = 0;
    virtual void center() = 0;
    virtual void setTitle(const QString& title) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void focus() = 0;
    virtual bool isVisible() const = 0;
    // While set, a close request (the window's close button, Alt+F4) leaves the window open and
    // emits closeRequested instead.
    virtual void setPreventClose(bool prevent) = 0;
    virtual bool isPreventClose() const = 0;
    // Closes the window for good (later show() and focus() do nothing); used by the quit
    // sequence. The window object itself is freed by the host that created it.
    virtual void destroy() = 0;

Q_SIGNALS:
    void closeRequested();
};

}  // namespace veyra
