#pragma once

#include <QAbstractButton>
#include <QPoint>

#include "pages/chat/bubble_position.h"

class QVariantAnimation;

namespace veyra {

class AppContainer;

// The round customer-service bubble floating over every tab of the shell. It can be dragged up
// and down; a tap opens the chat with the account as it is at that moment.
class CrispBubble : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kDiameter = 52;
    static constexpr int kRightGap = 12;

    explicit CrispBubble(AppContainer& container, QWidget* parent = nullptr);

    // Where the bubble goes in a shell of that size; called at every layout of the shell.
    QRect placeIn(const QSize& shell, int bottomInset);
    bool isDragging() const { return m_dragging; }
    // The distance of the circle from the top of the shell, none before the first layout.
    std::optional<int> distanceFromTop() const { return m_position.top(); }
    // The drawn opacity: 1, or 0.6 while dragging (animated).
    qreal opacity() const { return m_opacity; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool hitButton(const QPoint& position) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void openChat();
    void setDragging(bool dragging);
    void moveTo(int top);
    QRectF circleRect() const;

    AppContainer& m_container;
    BubblePosition m_position;
    QVariantAnimation* m_fade;
    qreal m_opacity = 1.0;
    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_pressPoint;
    int m_lastY = 0;
    int m_bottomInset = 0;
};

}  // namespace veyra
