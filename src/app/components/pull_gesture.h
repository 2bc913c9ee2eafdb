#pragma once

#include <QtGlobal>

namespace veyra {

// Turns scroll input at the top of a list into a pull-to-refresh decision, so desktop users
// get the gesture through the mouse wheel or a touchpad's overscroll. Feed it each upward or
// downward scroll step taken while the list is at its top; it answers whether the pull just
// passed the threshold. Scrolling away, a pause or the end of a touchpad gesture starts over.
class PullGesture {
public:
    // Wheel notches are 120 units; two notches upward at the top count as a pull.
    static constexpr int kWheelThreshold = 240;
    // Touchpads report pixels; this many pixels of overscroll count as a pull.
    static constexpr int kPixelThreshold = 120;

    // Upward movement is positive. Returns true once, when the pull reaches its threshold.
    bool addWheel(int angleDelta);
    bool addPixels(int pixelDelta);
    // The list left its top, the user paused, or the touchpad gesture ended.
    void reset();

    // How far the current pull has come, 0…1, for the indicator.
    qreal progress() const;

private:
    bool add(int delta, int threshold);

    int m_pulled = 0;
    int m_threshold = kWheelThreshold;
    bool m_fired = false;
};

}  // namespace veyra
