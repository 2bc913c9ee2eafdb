/*
 * Places the toasts of one window. of finds or creates the single stack that is a direct child of
 * the window; add records a toast through a guarded pointer; relayout stacks the live toasts
 * upward from the bottom margin, newest lowest. Layout runs on every add, on every window resize
 * seen by the event filter, and after any toast is destroyed.
 */
#include "components/toast_stack.h"

#include <QEvent>
#include <QWidget>

#include "components/toast.h"

namespace veyra {

namespace {
constexpr int kBottomMargin = 24;
constexpr int kGap = 8;
constexpr int kToastStackSideMargin = 24;
constexpr int kToastStackMaxWidth = 560;
}  // namespace

ToastStack* ToastStack::of(QWidget* window) {
    // Only direct children are searched, so a stack belonging to a nested widget is never reused;
    // a new stack is owned by the window through its QObject parent.
    if (auto* existing = window->findChild<ToastStack*>(QString(), Qt::FindDirectChildrenOnly)) {
        return existing;
    }
    return new ToastStack(window);
}

ToastStack::ToastStack(QWidget* window) : QObject(window), m_window(window) {
    window->installEventFilter(this);
}

void ToastStack::add(Toast* toast) {
    m_toasts.append(toast);
    // Queued: while a toast is being destroyed it is no longer a Toast, and the stack must not
    // look at it as one.
    connect(
        toast, &QObject::destroyed, this, [this] { relayout(); }, Qt::QueuedConnection);
    relayout();
}

QList<Toast*> ToastStack::toasts() const {
    QList<Toast*> alive;
    for (const auto& toast : m_toasts) {
        if (toast) {
            alive.append(toast.data());
        }
    }
    return alive;
}

void ToastStack::relayout() {
    // QPointer turns null when its toast is deleted, so this drops toasts that are already gone.
    m_toasts.removeIf([](const QPointer<Toast>& toast) { return toast.isNull(); });
    // At most 560 px, or the window width minus 24 px on each side; a 400 px window gives 352.
    const int maxWidth = qMin(kToastStackMaxWidth, m_window->width() - 2 * kToastStackSideMargin);
    int bottom = m_window->height() - kBottomMargin;
    // Runs from newest to oldest, so the newest toast takes the bottom slot and each older one
    // goes above it.
    for (auto it = m_toasts.crbegin(); it != m_toasts.crend(); ++it) {
        Toast* toast = it->data();
        // Never narrower than 120 px, even when the window leaves less room.
        const int width = qMax(qMin(toast->sizeHint().width(), maxWidth), 120);
        // Height for the chosen width accounts for a wrapped message; the size hint's height is
        // used only when no height-for-width is given.
        const int height = toast->heightForWidth(width) > 0 ? toast->heightForWidth(width)
                                                            : toast->sizeHint().height();
        toast->setGeometry((m_window->width() - width) / 2, bottom - height, width, height);
        toast->raise();
        // In a 600 px high window the first bottom is 576; after a 48 px toast and the 8 px gap
        // the next one ends at 520.
        bottom -= height + kGap;
    }
}

bool ToastStack::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::Resize) {
        relayout();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace veyra
