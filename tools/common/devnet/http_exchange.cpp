/*
 * Builds the common ScriptedResponse shapes: a JSON or text answer that carries a single
 * Content-Type header, and an endless chunked stream. The stream's chunks follow the head, and its
 * connection stays open afterwards.
 */
#include "devnet/http_exchange.h"

namespace veyra {

ScriptedResponse ScriptedResponse::json(int status, const QByteArray& body) {
    ScriptedResponse response;
    response.status = status;
    response.headers = {{"Content-Type", "application/json"}};
    response.body = body;
    return response;
}

ScriptedResponse ScriptedResponse::text(int status, const QByteArray& body,
                                        const QByteArray& contentType) {
    ScriptedResponse response;
    response.status = status;
    response.headers = {{"Content-Type", contentType}};
    response.body = body;
    return response;
}

// Status stays 200 and the body empty; keepOpen means no zero-size terminator follows the last
// chunk, so the response never ends by itself.
ScriptedResponse ScriptedResponse::stream(
    QList<QPair<std::chrono::milliseconds, QByteArray>> chunks, const QByteArray& contentType) {
    ScriptedResponse response;
    response.headers = {{"Content-Type", contentType}};
    response.chunks = std::move(chunks);
    response.keepOpen = true;
    return response;
}

}  // namespace veyra
