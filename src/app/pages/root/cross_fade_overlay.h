#pragma once

#include <QPixmap>
#include <QWidget>

class QVariantAnimation;

namespace veyra {

// A picture of what a widget showed before a change, laid over it and faded out, so the change
// reads as a cross-fade while the widget underneath is already live. Clicks pass through; the
// overlay deletes itself when the fade ends.
class CrossFadeOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDurationMs = 200;

    // Starts a fade of before over host; returns the overlay (owned by host).
    static CrossFadeOverlay* start(QWidget* host, QPixmap before, int durationMs = kDurationMs);

    qreal opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CrossFadeOverlay(QWidget* host, QPixmap before, int durationMs);

    QPixmap m_before;
    qreal m_opacity = 1.0;
    QVariantAnimation* m_animation;
};

}  // namespace veyra
