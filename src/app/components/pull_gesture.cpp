#include "components/pull_gesture.h"

#include <algorithm>

namespace veyra {

bool PullGesture::addWheel(int angleDelta) {
    return add(angleDelta, kWheelThreshold);
}

bool PullGesture::addPixels(int pixelDelta) {
    return add(pixelDelta, kPixelThreshold);
}

bool PullGesture::add(int delta, int threshold) {
    if (threshold != m_threshold) {
        // A different device took over mid-pull: its units do not add up with the old ones.
        reset();
        m_threshold = threshold;
    }
    if (delta <= 0) {
        reset();
        return false;
    }
    if (m_fired) {
        return false;
    }
    m_pulled = std::min(m_pulled + delta, threshold);
    if (m_pulled >= threshold) {
        m_fired = true;
        return true;
    }
    return false;
}

void PullGesture::reset() {
    m_pulled = 0;
    m_fired = false;
}

qreal PullGesture::progress() const {
    return m_fired ? 1.0 : qreal(m_pulled) / qreal(m_threshold);
}

}  // namespace veyra
