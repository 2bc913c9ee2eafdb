/*
 * Follows the engine's line-based traffic stream and turns each JSON line into a sampled signal.
 * start builds a fresh client and stream and wires the stream's signals. m_opened separates a
 * stream that never opened, reported through openFailed, from one that broke later, reported as
 * interrupted. stop cuts the wiring before aborting, so nothing is reported after it.
 */
#include "services/tunnel/traffic_reader.h"

#include "core/json.h"
#include "core/saturating.h"
#include "net/http_client.h"

#include <algorithm>

namespace veyra {

namespace {

// A byte count: saturated at the top, and never below zero.
qint64 integerOf(const Json& object, const char* key) {
    const auto found = object.find(key);
    // A missing key reads as 0.
    if (found == object.end()) {
        return 0;
    }
    // A negative count such as -5 is clamped to 0.
    return std::max<qint64>(saturatingInt64(*found), 0);
}

}  // namespace

TrafficReader::TrafficReader(QObject* parent) : QObject(parent) {}

TrafficReader::~TrafficReader() {
    stop();
}

void TrafficReader::start(const QUrl& url, const QByteArray& authorization,
                          std::chrono::milliseconds connectTimeout) {
    // Stopping first means a second start replaces the old stream rather than leaving it reporting
    // alongside the new one.
    stop();
    HttpClientOptions options;
    options.connectTimeout = connectTimeout;
    // The engine is local, so no system proxy is used.
    options.proxy = ProxyChoice::none();
    m_client = std::make_unique<HttpClient>(options);
    HttpRequest request;
    request.url = url;
    request.headers.append({QByteArray("Authorization"), authorization});
    // Reset before the new stream is wired, so an earlier stream's opened state cannot carry over.
    m_opened = false;
    m_stream = m_client->streamLines(request);
    connect(m_stream.get(), &HttpLineStream::opened, this, [this] { m_opened = true; });
    connect(m_stream.get(), &HttpLineStream::line, this, &TrafficReader::onLine);
    connect(m_stream.get(), &HttpLineStream::failed, this, &TrafficReader::onFailed);
    // An end counts as an interruption only after the stream opened.
    connect(m_stream.get(), &HttpLineStream::finished, this, [this] {
        if (m_opened) {
            Q_EMIT interrupted();
        }
    });
}

void TrafficReader::stop() {
    if (m_stream) {
        // Disconnecting first means any signal the abort raises reaches nothing in this object.
        m_stream->disconnect(this);
        m_stream->abort();
        m_stream.reset();
    }
    // Destroying the client closes its connections.
    m_client.reset();
}

std::optional<TrafficSample> TrafficReader::parseLine(const QByteArray& line) {
    const Json object =
        Json::parse(line.constData(), line.constData() + line.size(), nullptr, false);
    if (!object.is_object()) {
        return std::nullopt;
    }
    return TrafficSample{integerOf(object, "up"), integerOf(object, "down")};
}

void TrafficReader::onLine(const QByteArray& line) {
    // Blank lines are skipped without a parse.
    if (line.trimmed().isEmpty()) {
        return;
    }
    if (const auto sample = parseLine(line)) {
        // A line that is not a JSON object is dropped and the stream keeps going.
        Q_EMIT sampled(sample->up, sample->down);
    }
}

void TrafficReader::onFailed(const HttpError& error) {
    if (m_opened) {
        Q_EMIT interrupted();
    } else {
        Q_EMIT openFailed(error.message());
    }
}

}  // namespace veyra
