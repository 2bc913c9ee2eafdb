#pragma once

#include "net/http_client.h"

#include <QCoroTask>
#include <QList>
#include <QUrl>

#include <chrono>

namespace veyra {

// Fetches the subscription from its candidate addresses: first each address directly, never
// through a proxy (a running tunnel must not be needed to fetch the nodes that start it); when
// all fail and the tunnel can reach the internet, each once more through the ordinary client.
//
// The ordinary client belongs to the caller and must outlive every fetch.
struct SubscriptionFetchLimits {
    std::chrono::milliseconds directConnect{15000};
    std::chrono::milliseconds directReceive{30000};
    std::chrono::milliseconds reachability{5000};  // each phase of the connectivity check
};

class SubscriptionFetcher {
public:
    explicit SubscriptionFetcher(HttpClient& ordinaryClient, SubscriptionFetchLimits limits = {});

    // A node list of a few thousand entries stays far below this; a longer answer is abandoned
    // as it arrives.
    static constexpr qint64 kMaxSubscriptionBytes = 32 * 1024 * 1024;

    // The options of the ordinary subscription client (30 s to connect, 60 s to receive, the
    // process's proxy settings, the subscription cap), for the owner that builds it. The
    // fetcher's own clients trust what that client trusts.
    static HttpClientOptions ordinaryClientOptions(QList<QSslCertificate> extraCaCertificates);

    // The first successful answer, body as text. Throws SubscriptionError with the failure text
    // of whichever round ended it (carrying the last error's text).
    QCoro::Task<HttpResponse> fetchFromCandidates(QList<QUrl> addresses);

    // Whether the connectivity-check address answers at all (any status counts) through the
    // ordinary network path.
    QCoro::Task<bool> isTunnelReachable();

private:
    HttpClient& m_ordinaryClient;
    SubscriptionFetchLimits m_limits;
};

}  // namespace veyra
