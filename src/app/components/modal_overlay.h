#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace veyra {

// A layer over a whole window that dims it and holds one floating panel (a sheet or a dialog).
// It opens and closes with an animation, never a nested event loop. A click on the dimmed area
// or Escape closes it only when it is dismissible. It deletes itself once closed.
class ModalOverlay : public QWidget {
    Q_OBJECT
public:
    bool isDismissible() const { return m_dismissible; }
    void setDismissible(bool dismissible);
    // The colour that dims the window once fully open (its alpha included); the scheme's scrim
    // at 40 % unless set.
    void setBarrierColor(const QColor& color);
    QColor barrierColor() const;

    // Shows the overlay over the window it was created in.
    void open();
    // Closes it (always, whatever the dismiss rule) with the given result.
    void closeWithResult(int result);
    bool isClosing() const { return m_closing; }

    // The result a dismissal by outside click or Escape reports.
    static constexpr int kDismissed = -1;

Q_SIGNALS:
    // The panel has gone; `result` is what closed it.
    void finished(int result);

protected:
    ModalOverlay(QWidget* anchor, QWidget* panel);

    QWidget* panel() const { return m_panel; }
    // Where the panel sits when fully open, in overlay coordinates; `progress` runs 0 to 1 while
    // opening, for panels that slide.
    virtual QRect panelGeometry(qreal progress) const = 0;
    // A dialog card centred in the overlay, at most maxWidth wide and sideMargin clear of each
    // side, as tall as its layout wants; it rises a little while it fades in with the scrim.
    QRect centredCardGeometry(qreal progress, int maxWidth, int sideMargin) const;
    void relayout();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_panel;
    QVariantAnimation* m_animation;
    qreal m_progress = 0.0;
    std::optional<QColor> m_barrierColor;
    bool m_dismissible = true;
    bool m_closing = false;
    int m_result = kDismissed;
};

}  // namespace veyra
