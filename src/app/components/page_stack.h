#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace veyra {

// A navigator of full-size pages: push() lays a page over the current one with a short slide
// and fade, pop() slides the top page away again and deletes it. Pages below the top keep their
// state while hidden. The bottom page stays for the life of the stack. Nothing blocks while a
// transition runs; a second push or pop simply starts its own.
class PageStack : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDefaultTransitionMs = 180;

    explicit PageStack(QWidget* parent = nullptr);

    // The nearest stack that widget is in (the navigator a screen pushes its pages on), or null.
    static PageStack* containing(QWidget* widget);

    // Takes ownership of the page and shows it on top.
    void push(QWidget* page);
    // Removes the top page unless it is the only one; false when nothing was popped.
    bool pop();
    QWidget* top() const;
    int depth() const;
    // 0 switches pages at once (tests that do not want to wait for the transition).
    void setTransitionDuration(int milliseconds);

Q_SIGNALS:
    // The top page changed.
    void changed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void slideIn(QWidget* page);
    void slideOut(QWidget* page);
    void hidePagesBelowTop();

    QList<QPointer<QWidget>> m_pages;
    int m_transitionMs = kDefaultTransitionMs;
};

}  // namespace veyra
