/*
 * Checks each JSON object response for a "ret" of -1 and throws a BadResponse HttpError carrying
 * the response. The error text is the panel's "msg" when it is a string, and the fixed
 * not-signed-in text otherwise. Every other response passes.
 */
#include "panel/adapters/vexl_error_interceptor.h"

#include "panel/models/json_read.h"

namespace veyra {

QString VexlErrorInterceptor::notSignedInText() {
    return QStringLiteral("请先登录");
}

QCoro::Task<> VexlErrorInterceptor::onResponse(HttpResponse& response) {
    if (response.bodyKind != BodyKind::Json || !response.json.is_object()) {
        co_return;
    }
    const auto ret = response.json.find("ret");
    // integerValue also reads -1.0 as -1, but a string "-1" gives no value and passes.
    if (ret == response.json.end() || JsonRead::integerValue(*ret) != -1) {
        co_return;
    }
    QString message = notSignedInText();
    const auto msg = response.json.find("msg");
    if (msg != response.json.end() && msg->is_string()) {
        message = toQString(msg->get<std::string>());
    }
    throw HttpError(HttpError::Kind::BadResponse, message, response.request, response);
}

}  // namespace veyra
