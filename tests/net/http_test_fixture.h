#pragma once

#include "net/http_client.h"
#include "support/coro_test.h"
#include "support/loopback_https_server.h"

#include <gtest/gtest.h>

namespace veyra {

using namespace std::chrono_literals;

// A client that trusts the test CA and ignores any proxy settings of the machine.
inline HttpClientOptions trustingOptions() {
    HttpClientOptions options;
    options.proxy = ProxyChoice::none();
    options.extraCaCertificates = {TestCa::shared().caCertificate()};
    return options;
}

inline HttpRequest getRequest(const QUrl& url, ResponseType type = ResponseType::Json) {
    HttpRequest request;
    request.url = url;
    request.responseType = type;
    return request;
}

}  // namespace veyra
