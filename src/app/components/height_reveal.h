#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QPointer>

class QVariantAnimation;
class QWidget;

namespace veyra {

// Shows and hides a widget by growing and shrinking its height, so that what sits below it
// slides instead of jumping. The widget is hidden once it has shrunk to nothing.
class HeightReveal : public QObject {
    Q_OBJECT
public:
    HeightReveal(QWidget* target, int durationMs,
                 QEasingCurve curve = QEasingCurve(QEasingCurve::InOutCubic));

    // Animates towards shown or hidden; a change of mind halfway turns back from where it is.
    void setShown(bool shown);
    // Where it is heading (the widget may still be on its way).
    bool isShown() const { return m_shown; }
    bool isAnimating() const;

Q_SIGNALS:
    // The widget's height changed (every frame, and once more when it settles), for owners
    // that size themselves to their content.
    void heightChanged();

private:
    void finish();

    QPointer<QWidget> m_target;
    QVariantAnimation* m_animation;
    bool m_shown = false;
    int m_minimumHeight = 0;
};

}  // namespace veyra
