#pragma once

#include <QColor>
#include <QWidget>

class QPainter;
class QVariantAnimation;

namespace veyra {

// Draws one frame of the indeterminate progress circle: an arc of `color` inside `rect`,
// turned by `angle` degrees.
void paintSpinner(QPainter& painter, const QRectF& rect, const QColor& color, qreal angle,
                  qreal strokeWidth);

// Drives a spinner's angle while it is running; the owner repaints on each step.
class SpinnerAnimation : public QObject {
    Q_OBJECT
public:
    explicit SpinnerAnimation(QWidget* target);

    void setRunning(bool running);
    bool isRunning() const;
    qreal angle() const { return m_angle; }

private:
    QWidget* m_target;
    QVariantAnimation* m_animation;
    qreal m_angle = 0;
};

// A centred circular progress indicator in the primary colour (or a chosen colour).
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(int diameter = 36, QWidget* parent = nullptr);

    void setColor(const QColor& color);
    QSize sizeHint() const override;
    bool isSpinning() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_diameter;
    QColor m_color;
    SpinnerAnimation* m_animation;
};

}  // namespace veyra
