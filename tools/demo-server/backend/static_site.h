#pragma once

#include "devnet/http_exchange.h"

#include <optional>

namespace veyra::demo {

// The small outside services: the connectivity check ("/generate_204"), the address echo
// ("/ip", {"ip": ...} with "format=json"), a stand-in for the chat service's loader script
// ("/l.js"), the community icons and the help page.
class StaticSite {
public:
    // The address the echo reports: a documentation address, never a real one.
    static constexpr const char* kEchoedAddress = "203.0.113.7";

    static std::optional<ScriptedResponse> handle(const ReceivedRequest& request);
    static ScriptedResponse noContent();
};

}  // namespace veyra::demo
