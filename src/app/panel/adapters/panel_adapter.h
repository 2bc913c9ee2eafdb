#pragma once

namespace veyra {

// The panel's operations as the rest of the app sees them; VexlAdapter talks to the real panel.
class PanelAdapter {
public:
    virtual ~PanelAdapter() = default;
    PanelAdapter(const PanelAdapter&) = delete;
    PanelAdapter& operator=(const PanelAdapter&) = delete;

protected:
    PanelAdapter() = default;
};

}  // namespace veyra
