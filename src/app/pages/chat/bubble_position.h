#pragma once

#include <optional>

namespace veyra {

// Where the chat bubble sits over the shell: its distance from the top, chosen on the first
// layout and then kept, and always clamped so that the bubble stays inside the window.
class BubblePosition {
public:
    // First layout: this far above the bottom inset.
    static constexpr int kDefaultAboveBottom = 160;
    // The lowest the bubble may go: this far above the bottom inset.
    static constexpr int kMinAboveBottom = 72;

    // At every layout of a shell of that height: the distance from the top, clamped.
    int layout(int height, int bottomInset);
    // Where layout() would put it now, without choosing or storing anything (a shell not yet
    // shown has no size worth keeping a place for).
    int preview(int height, int bottomInset) const;
    // A vertical drag by dy: the new distance, clamped to the last layout's range.
    int dragBy(int dy);

    std::optional<int> top() const { return m_top; }
    // The largest distance allowed: never below 0, however small the window.
    static int maxTop(int height, int bottomInset);

private:
    std::optional<int> m_top;
    int m_maxTop = 0;
};

}  // namespace veyra
