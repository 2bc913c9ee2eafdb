#pragma once

#include "net/http_types.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace veyra {

class HttpClient;

// Sends the request and reads one string field of the JSON object that answers it: nothing when
// the field is missing or not a string. Throws AppError when the status is not 200 or the body
// is not a JSON object (with `unreadableText` as the message), and the client's own errors.
QCoro::Task<std::optional<QString>> fetchJsonStringField(HttpClient& client, HttpRequest request,
                                                         const char* field, QString unreadableText);

}  // namespace veyra
