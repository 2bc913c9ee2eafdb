#pragma once

#include "net/http_types.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

#include <chrono>
#include <functional>

namespace veyra {

// One request as a loopback server read it.
struct ReceivedRequest {
    QByteArray method;
    QString path;  // decoded path without the query
    QUrlQuery query;
    HttpHeaders headers;  // in the order received
    QByteArray body;
    QByteArray target;  // the request target as sent ("/a?b" or, through a proxy, "http://h/a")

    QByteArray header(QByteArrayView name) const { return headerValue(headers, name); }
};

// What a loopback server does with a request.
struct ScriptedResponse {
    int status = 200;
    HttpHeaders headers;
    QByteArray body;
    std::chrono::milliseconds delay{0};  // before anything is sent
    bool hang = false;                   // read the request, never answer, keep the connection
    bool dropConnection = false;         // close the connection without answering
    // Sent after the body, each after its delay, in chunked transfer encoding. The response
    // then ends (and the connection closes) unless keepOpen.
    QList<QPair<std::chrono::milliseconds, QByteArray>> chunks;
    bool keepOpen = false;

    static ScriptedResponse json(int status, const QByteArray& body);
    static ScriptedResponse text(int status, const QByteArray& body,
                                 const QByteArray& contentType = "text/plain; charset=utf-8");
    // Headers, then the chunks as they come, the connection left open (an endless stream).
    static ScriptedResponse stream(QList<QPair<std::chrono::milliseconds, QByteArray>> chunks,
                                   const QByteArray& contentType = "application/json");
};

using ScriptedHandler = std::function<ScriptedResponse(const ReceivedRequest&)>;

}  // namespace veyra
