#pragma once

#include "net/http_client.h"

namespace veyra {

// Turns the panel's not-signed-in answer ({"ret": -1}) into a BadResponse error that carries
// the response, so that no operation mistakes it for data. Every other answer passes.
class VexlErrorInterceptor : public Interceptor {
public:
    static QString notSignedInText();

    QCoro::Task<> onResponse(HttpResponse& response) override;
};

}  // namespace veyra
