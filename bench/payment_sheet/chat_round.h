#pragma once

#include "memory_probe.h"

#include <QCoroTask>

#include <memory>
#include <utility>

class QWidget;

namespace veyra {
class WebViewFactory;
}

namespace veyra::bench {

// Opens the customer-service chat page in host (the demo chat loader, as the settings in use
// name it), waits until its page has loaded, reads memory, closes the page with its close button
// and reads memory again once its view is gone.
QCoro::Task<std::pair<MemoryReading, MemoryReading>> oneChatRound(
    QWidget& host, std::shared_ptr<WebViewFactory> factory);

}  // namespace veyra::bench
