/*
 * Sends one HTTP request and pulls a single string field out of the JSON object that answers it.
 * Both the engine control query and the public address lookup use it.
 */
#include "services/tunnel/json_string_field.h"

#include "core/error.h"
#include "core/json.h"
#include "net/http_client.h"

namespace veyra {

QCoro::Task<std::optional<QString>> fetchJsonStringField(HttpClient& client, HttpRequest request,
                                                         const char* field,
                                                         QString unreadableText) {
    // Raw bytes, because the body is parsed here rather than by the client.
    request.responseType = ResponseType::Bytes;
    const HttpResponse response = co_await client.send(request);
    if (response.status != 200) {
        throw AppError(QStringLiteral("unexpected status %1").arg(response.status));
    }
    const Json body =
        Json::parse(response.bodyBytes.constData(),
                    response.bodyBytes.constData() + response.bodyBytes.size(), nullptr, false);
    if (!body.is_object()) {
        throw AppError(unreadableText);
    }
    const auto value = body.find(field);
    if (value == body.end() || !value->is_string()) {
        // For example, {"now": 3} or {} returns none rather than throwing.
        co_return std::nullopt;
    }
    co_return toQString(value->get<std::string>());
}

}  // namespace veyra
