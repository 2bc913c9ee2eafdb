#include "config/config_fetch_race.h"

#include "core/error.h"
#include "net/http_client.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QTimer>

#include <utility>

namespace veyra {

namespace {

constexpr char kUserAgent[] = "vexl/1.0.0";

// Reports one attempt's outcome once, whichever of the answer and the time limit comes first.
class AttemptOutcome {
public:
    bool claim() {
        if (m_reported) {
            return false;
        }
        m_reported = true;
        return true;
    }

private:
    bool m_reported = false;
};

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

// The send may resume this attempt from inside the network reply's own signal (an abort
// emits "finished" at once); the client owns that reply, so it is released on a later turn
// of the event loop instead of under the reply's feet.
void releaseLater(std::unique_ptr<HttpClient> client) {
    QObject* loop = QCoreApplication::instance();
    if (!loop) {
        return;  // no event loop: nothing can still be running in the reply
    }
    QMetaObject::invokeMethod(
        loop, [held = std::shared_ptr<HttpClient>(std::move(client))] {}, Qt::QueuedConnection);
}

}  // namespace

ConfigFetchRace::ConfigFetchRace(Settings settings) : m_settings(std::move(settings)) {}

QCoro::Task<QByteArray> ConfigFetchRace::fetch(Settings settings) {
    auto race = std::make_shared<ConfigFetchRace>(std::move(settings));
    const int count = static_cast<int>(race->m_settings.candidates.size());
    if (count == 0) {
        throw AppError(QStringLiteral("远程配置所有地址均不可用"));
    }
    // Every attempt is scheduled before anything is awaited.
    launch(race, 0);
    for (int i = 1; i < count; ++i) {
        QTimer::singleShot(race->m_settings.stagger * i, Qt::PreciseTimer, race.get(),
                           [race, i] { launch(race, i); });
    }
    if (!race->m_settled) {
        co_await qCoro(race.get(), &ConfigFetchRace::settled);
    }
    if (race->m_failed) {
        throw AppError(QStringLiteral("远程配置所有地址均不可用"));
    }
    co_return race->m_body;
}

void ConfigFetchRace::launch(const std::shared_ptr<ConfigFetchRace>& race, int index) {
    // The task runs on by itself; it keeps the race alive until it ends.
    attempt(race, index);
}

QCoro::Task<> ConfigFetchRace::attempt(std::shared_ptr<ConfigFetchRace> race, int index) {
    if (race->m_settled) {
        co_return;
    }
    HttpClientOptions options;
    options.extraCaCertificates = race->m_settings.extraCaCertificates;
    options.maxResponseBytes = race->m_settings.maxBodyBytes;
    auto client = std::make_unique<HttpClient>(options);

    HttpRequest request;
    request.url = QUrl(race->m_settings.candidates.at(index));
    setHeader(request.headers, "User-Agent", kUserAgent);
    request.responseType = ResponseType::Bytes;
    request.cancelToken = std::make_shared<CancelToken>();

    auto outcome = std::make_shared<AttemptOutcome>();
    // The time limit may end this attempt from inside its own signal, so it is deleted later.
    const std::unique_ptr<QTimer, DeleteLater> limit(new QTimer);
    limit->setSingleShot(true);
    limit->setTimerType(Qt::PreciseTimer);  // a coarse timer may fire up to 5 % early
    QObject::connect(limit.get(), &QTimer::timeout, race.get(),
                     [race, outcome, token = request.cancelToken] {
                         if (outcome->claim()) {
                             race->recordFailure();
                         }
                         // Counted as failed already; ending the request frees its connection
                         // now rather than whenever the peer gives up.
                         token->cancel();
                     });
    limit->start(race->m_settings.attemptTimeout);

    try {
        const HttpResponse response = co_await client->send(std::move(request));
        const bool ok = response.status >= 200 && response.status <= 299;
        if (outcome->claim()) {
            if (ok) {
                race->succeed(response.bodyBytes);
            } else {
                race->recordFailure();
            }
        }
    } catch (...) {
        if (outcome->claim()) {
            race->recordFailure();
        }
    }
    releaseLater(std::move(client));
}

void ConfigFetchRace::succeed(const QByteArray& body) {
    if (m_settled) {
        return;
    }
    m_settled = true;
    m_body = body;
    Q_EMIT settled();
}

void ConfigFetchRace::recordFailure() {
    ++m_failures;
    if (m_settled || m_failures < m_settings.candidates.size()) {
        return;
    }
    m_settled = true;
    m_failed = true;
    Q_EMIT settled();
}

}  // namespace veyra
