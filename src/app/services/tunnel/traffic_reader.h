#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

namespace veyra {

class HttpClient;
class HttpLineStream;
class HttpError;

struct TrafficSample {
    qint64 up = 0;
    qint64 down = 0;
};

// Follows the engine's endless "/traffic" stream and reports each sample.
class TrafficReader : public QObject {
    Q_OBJECT
public:
    explicit TrafficReader(QObject* parent = nullptr);
    ~TrafficReader() override;

    // Replaces any stream already followed.
    void start(const QUrl& url, const QByteArray& authorization,
               std::chrono::milliseconds connectTimeout);
    // Ends the stream and its connections; nothing more is reported.
    void stop();
    bool isRunning() const { return m_stream != nullptr; }

    // A line {"up":N,"down":N}: numbers truncated, a missing or non-numeric key is 0, a value
    // past the 64-bit range its top, a negative one 0. None when the line is not a JSON object.
    static std::optional<TrafficSample> parseLine(const QByteArray& line);

Q_SIGNALS:
    void sampled(qint64 up, qint64 down);
    // The stream broke after it had opened.
    void interrupted();
    // The stream could not be opened (not retried).
    void openFailed(const QString& error);

private:
    void onLine(const QByteArray& line);
    void onFailed(const HttpError& error);

    std::unique_ptr<HttpClient> m_client;
    std::unique_ptr<HttpLineStream> m_stream;
    bool m_opened = false;
};

}  // namespace veyra
