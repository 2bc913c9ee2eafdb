#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;
class QTimer;
class QToolButton;

namespace veyra {

enum class ToastKind { normal, error };

struct ToastOptions {
    // A duration that keeps the notice until its action or dismiss() ends it.
    static constexpr int kUntilDismissed = -1;

    ToastKind kind = ToastKind::normal;
    int durationMs = 4000;
    // An empty text shows no action button.
    QString actionText;
    std::function<void()> action;
};

// A brief notice ("snack bar") floating at the bottom centre of a window, above older ones. It
// fades in, stays for its duration, then fades out and deletes itself; it never takes focus or
// blocks anything.
class Toast : public QWidget {
    Q_OBJECT
public:
    // Shows a notice in the window of `anchor`. The toast belongs to that window.
    static Toast* show(QWidget* anchor, const QString& message, ToastOptions options = {});
    static Toast* showError(QWidget* anchor, const QString& message, int durationMs = 4000);
    // The notices currently shown in the window of `anchor`, oldest first.
    static QList<Toast*> shownIn(QWidget* anchor);

    QString message() const;
    ToastKind kind() const { return m_kind; }
    // How long it stays before it starts to fade out.
    int durationMs() const;
    QToolButton* actionButton() const { return m_actionButton; }

    // Starts the fade-out; the toast deletes itself when it ends.
    void dismiss();

    // Wide enough for the message on one line; the stack narrows it to the window.
    QSize sizeHint() const override;

Q_SIGNALS:
    void dismissed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Toast(QWidget* window, const QString& message, ToastOptions options);
    void fadeTo(qreal opacity, int durationMs);

    ToastKind m_kind;
    std::function<void()> m_action;
    QLabel* m_label;
    QToolButton* m_actionButton = nullptr;
    QGraphicsOpacityEffect* m_opacity;
    QPropertyAnimation* m_fade;
    QTimer* m_timer;
    bool m_dismissing = false;
};

}  // namespace veyra
