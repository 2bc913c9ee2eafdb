#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace veyra {

class Toast;

// Keeps the toasts of one window stacked at its bottom centre, newest at the bottom, and
// re-places them when the window is resized or a toast goes away.
class ToastStack : public QObject {
    Q_OBJECT
public:
    static ToastStack* of(QWidget* window);

    void add(Toast* toast);
    QList<Toast*> toasts() const;
    void relayout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ToastStack(QWidget* window);

    QWidget* m_window;
    QList<QPointer<Toast>> m_toasts;
};

}  // namespace veyra
