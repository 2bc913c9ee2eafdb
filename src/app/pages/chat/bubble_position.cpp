/*
 * Holds the bubble's distance from the top. layout chooses it once from the default and stores it;
 * after that, layouts and drags only clamp it into 0..maxTop.
 */
#include "pages/chat/bubble_position.h"

#include <algorithm>

namespace veyra {

// For example, height 800 and inset 40 give 800-40-72 = 688; a window 100 high gives 0.
int BubblePosition::maxTop(int height, int bottomInset) {
    return std::max(0, height - bottomInset - kMinAboveBottom);
}

int BubblePosition::layout(int height, int bottomInset) {
    m_maxTop = maxTop(height, bottomInset);
    const int wanted = m_top.value_or(height - bottomInset - kDefaultAboveBottom);
    m_top = std::clamp(wanted, 0, m_maxTop);
    return *m_top;
}

int BubblePosition::preview(int height, int bottomInset) const {
    return std::clamp(m_top.value_or(height - bottomInset - kDefaultAboveBottom), 0,
                      maxTop(height, bottomInset));
}

int BubblePosition::dragBy(int dy) {
    m_top = std::clamp(m_top.value_or(0) + dy, 0, m_maxTop);
    return *m_top;
}

}  // namespace veyra
