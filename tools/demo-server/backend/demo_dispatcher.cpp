/*
 * Routes each HTTPS request to the party it stands for, chosen by host and path: the remote
 * configuration document, the subscription for a token, panel API calls, the password-reset page,
 * payment pages and static pages. Panel calls arrive either directly on the panel host or
 * encrypted through the relay host, and both are normalised by panelCall and answered by
 * panelAnswer, so the router sees the same PanelCall either way. Before serving, a scripted
 * DemoFault for the path and host is taken from the shared FaultScript. It can replace, cut short,
 * retype, delay, hang or drop the answer, or inflate it with filler.
 */
#include "backend/demo_dispatcher.h"

#include "backend/account_api.h"
#include "backend/demo_store.h"
#include "backend/payment_pages.h"
#include "backend/plan_ledger.h"
#include "backend/static_site.h"
#include "backend/subscription_feed.h"
#include "core/error.h"
#include "panel/subscription/subscription_cipher.h"
#include "services/middleware_interceptor.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace veyra::demo {
namespace {

const QString kApiPrefix = QStringLiteral("/api/v1");

ScriptedResponse jsonResponse(int status, const Json& body) {
    return ScriptedResponse::json(status, QByteArray::fromStdString(body.dump()));
}

ScriptedResponse notFound() {
    return ScriptedResponse::text(404, "not found");
}

// The panel's envelope with every payload value replaced by a string.
Json wronglyTyped(Json body) {
    if (!body.is_object()) {
        return body;
    }
    for (auto& [key, value] : body.items()) {
        if (key != "ret" && key != "msg") {
            value = "类型错误";
        }
    }
    return body;
}

// size bytes of lines of "x", sent in chunks after the head and no Content-Length.
ScriptedResponse fillerResponse(const DemoFault& fault, qint64 size) {
    constexpr qsizetype kLine = 64;
    constexpr qsizetype kChunk = 64 * 1024;
    // Each line is 63 "x" plus a newline (64 bytes), and a block is 1024 lines (65536 bytes).
    const QByteArray line = QByteArray(kLine - 1, 'x') + '\n';
    const QByteArray block = line.repeated(kChunk / kLine);
    ScriptedResponse response = ScriptedResponse::text(fault.status.value_or(200), {});
    response.delay = fault.delay;
    // Example: size 100000 gives chunks of 65536 and 34464 bytes, and size 0 gives no chunks at
    // all. Without a scripted status the filler is sent with 200.
    for (qint64 left = size; left > 0; left -= kChunk) {
        response.chunks.append({std::chrono::milliseconds(0), block.left(std::min(left, kChunk))});
    }
    return response;
}

QByteArray encodeBody(const Json& body, const std::optional<DemoFault>& fault) {
    const QByteArray text = QByteArray::fromStdString(body.dump());
    if (fault && fault->body == DemoFault::Body::Malformed) {
        // Keeps half the JSON, e.g. 40 bytes become 20; max keeps at least one byte for a one-byte
        // body.
        return text.left(std::max<qsizetype>(1, text.size() / 2));  // JSON cut short
    }
    return text;
}

}  // namespace

// The relay codec is built from the relay key in the secrets, the same key handed to clients in
// the overrides.
DemoDispatcher::DemoDispatcher(Parts parts)
    : m_parts(std::move(parts)), m_relay(m_parts.secrets.relayKey.toUtf8()) {}

ScriptedResponse DemoDispatcher::dispatch(const ReceivedRequest& request) {
    const QString host = QString::fromLatin1(request.header("Host"));
    // Checked before faults are taken, so scripted faults never apply to the fault endpoint
    // itself.
    if (m_faultEndpoint && request.path == QLatin1String("/_demo/faults")) {
        return faultEndpoint(request);
    }
    // Relay paths are handled before any fault is taken here, because relayed() matches faults by
    // the inner panel path first.
    if (RelayCodec::isRelayPath(request.path)) {
        // Only the relay host relays: a client must match the relay entry exactly.
        return host == m_parts.addresses.relayDomain() ? relayed(request, host) : notFound();
    }
    const std::optional<DemoFault> fault = m_parts.faults.take(request.path, host);
    // A filler size wins over every other fault field; next come hang and drop, and only then is a
    // real answer built.
    if (fault && fault->bodyBytes) {
        return fillerResponse(*fault, *fault->bodyBytes);
    }
    if (fault && (fault->hang || fault->dropConnection)) {
        ScriptedResponse response;
        response.hang = fault->hang;
        response.dropConnection = fault->dropConnection;
        response.delay = fault->delay;
        return response;
    }
    // The fault's delay is applied to every served answer, including ones the fault otherwise left
    // alone.
    ScriptedResponse response = serve(request, host, fault);
    if (fault) {
        response.delay = fault->delay;
    }
    return response;
}

ScriptedResponse DemoDispatcher::serve(const ReceivedRequest& request, const QString& host,
                                       const std::optional<DemoFault>& fault) {
    const QString& path = request.path;
    if (path == QLatin1String("/config.bin")) {
        return configDocument(fault);
    }
    // Captures the token segment, e.g. "/sumapi/abc/bluebird" yields "abc".
    static const QRegularExpression subscriptionPath(QStringLiteral("^/sumapi/([^/]+)/bluebird$"));
    if (const auto match = subscriptionPath.match(path); match.hasMatch()) {
        return subscription(match.captured(1), fault);
    }
    if (path.startsWith(kApiPrefix)) {
        // The relay host only takes encrypted relay paths, so a plain /api/v1 call there gets a
        // 404 envelope.
        if (host == m_parts.addresses.relayDomain()) {
            return jsonResponse(404, {{"ret", 0}, {"msg", "中继只接受加密地址"}});
        }
        const PanelCall call =
            panelCall(request.method, QString::fromLatin1(request.target), request.body);
        const PanelAnswer answer = panelAnswer(call, fault);
        return ScriptedResponse::json(answer.status, encodeBody(answer.body, fault));
    }
    if (path.startsWith(QLatin1String("/password/reset/"))) {
        // section(u'/', 3) of "/password/reset/abc" is "abc", the code the reset link carries.
        return ScriptedResponse::text(200,
                                      m_parts.accounts.passwordResetPage(path.section(u'/', 3)),
                                      "text/html; charset=utf-8");
    }
    // The configuration, subscription and API routes apply a scripted status themselves above;
    // this one covers payment pages, static pages and unknown paths.
    if (fault && fault->status) {
        return ScriptedResponse::text(*fault->status, "scripted failure");
    }
    if (auto page = m_parts.payments.handle(request)) {
        return *page;
    }
    if (auto page = StaticSite::handle(request)) {
        return *page;
    }
    return notFound();
}

ScriptedResponse DemoDispatcher::relayed(const ReceivedRequest& request, const QString& host) {
    // The client sends the IV in X-Trace-Id, and it is needed both to decrypt the path and to seal
    // the answer.
    const QByteArray ivText = request.header("X-Trace-Id").trimmed();
    const std::optional<QString> inner = m_relay.openPath(request.path, ivText);
    if (!inner) {
        return jsonResponse(400, {{"ret", 0}, {"msg", "中继地址无法解密"}});
    }
    const PanelCall call = panelCall(request.method, *inner, request.body);
    // Faults are matched by the decrypted panel path first, so a script for "/api/v1/login" hits
    // both direct and relayed logins; the relay path is tried only when that finds none.
    std::optional<DemoFault> fault = m_parts.faults.take(call.path, host);
    if (!fault) {
        fault = m_parts.faults.take(request.path, host);
    }
    if (fault && fault->bodyBytes) {
        return fillerResponse(*fault, *fault->bodyBytes);
    }
    ScriptedResponse response;
    if (fault && (fault->hang || fault->dropConnection)) {
        response.hang = fault->hang;
        response.dropConnection = fault->dropConnection;
        response.delay = fault->delay;
        return response;
    }
    QByteArray body;
    // An encrypted error skips the router and sends a fixed error envelope, by default with status
    // 500, which is always sealed below.
    if (fault && fault->encryptedError) {
        response.status = fault->status.value_or(500);
        body =
            QByteArray::fromStdString(Json{{"ret", 0}, {"msg", "演示故障：服务器内部错误"}}.dump());
    } else {
        const PanelAnswer answer = panelAnswer(call, fault);
        response.status = answer.status;
        body = encodeBody(answer.body, fault);
    }
    response.headers = {{"Content-Type", "application/json"}};
    // With no fault every answer is sealed. A fault leaves the body plain, without X-Response,
    // unless it asks for relay encryption or an encrypted error.
    const bool seal = !fault || fault->relayEncryption || fault->encryptedError;
    if (seal) {
        QByteArray sealIv = ivText;
        // Seals with a fresh IV sent in X-Response-Token instead of reusing the request's IV.
        if (fault && fault->relayResponseToken) {
            sealIv = MiddlewareInterceptor::randomIvText().toLatin1();
            setHeader(response.headers, "X-Response-Token", sealIv);
        }
        body = m_relay.seal(body, sealIv);
        setHeader(response.headers, "X-Response", "1");
    }
    response.body = body;
    if (fault) {
        response.delay = fault->delay;
    }
    return response;
}

PanelCall DemoDispatcher::panelCall(const QByteArray& method, const QString& pathAndQuery,
                                    const QByteArray& body) {
    // The placeholder host only lets QUrl split path and query. A path outside /api/v1 gets the
    // prefix, e.g. "/login" becomes "/api/v1/login" and "/" becomes "/api/v1".
    const QUrl url(QStringLiteral("https://panel") + pathAndQuery);
    PanelCall call;
    call.method = method;
    call.path = url.path();
    if (!call.path.startsWith(kApiPrefix)) {
        call.path = kApiPrefix + (call.path == QLatin1String("/") ? QString() : call.path);
    }
    call.query = QUrlQuery(url);
    // Parsing without exceptions marks a bad body as discarded, which becomes JSON null so
    // handlers see no body rather than an error.
    call.body = Json::parse(body.toStdString(), nullptr, false);
    if (call.body.is_discarded()) {
        call.body = nullptr;
    }
    return call;
}

PanelAnswer DemoDispatcher::panelAnswer(const PanelCall& call,
                                        const std::optional<DemoFault>& fault) {
    // A replacement body wins over everything, sent with the scripted status or 200; a bare status
    // yields an error envelope naming that status.
    if (fault && fault->replacement) {
        return {fault->status.value_or(200), *fault->replacement};
    }
    if (fault && fault->status) {
        return {*fault->status,
                {{"ret", 0},
                 {"msg", toStdString(QStringLiteral("演示故障：HTTP %1").arg(*fault->status))}}};
    }
    // The router resolves the session token to an account through the store for routes that need
    // sign-in.
    PanelAnswer answer = m_parts.router.handle(
        call, [this](const QString& token) { return m_parts.store.accountBySessionToken(token); });
    if (fault && fault->body == DemoFault::Body::WrongType) {
        answer.body = wronglyTyped(std::move(answer.body));
    }
    return answer;
}

// A scripted status is sent as plain text, and any body fault, not only a malformed one, truncates
// the signed document.
ScriptedResponse DemoDispatcher::configDocument(const std::optional<DemoFault>& fault) const {
    if (fault && fault->status) {
        return ScriptedResponse::text(*fault->status, "scripted failure");
    }
    QByteArray body = m_parts.configDocument;
    if (fault && fault->body != DemoFault::Body::Normal) {
        body = body.left(20);  // shorter than a nonce and a tag
    }
    return ScriptedResponse::text(200, body, "application/octet-stream");
}

ScriptedResponse DemoDispatcher::subscription(const QString& token,
                                              const std::optional<DemoFault>& fault) {
    const DemoAccount* account = m_parts.store.accountBySubscriptionToken(token);
    // An unknown token gets 404 even when a fault is scripted, since the fault is only consulted
    // afterwards.
    if (account == nullptr) {
        return ScriptedResponse::text(404, "subscription not found");
    }
    if (fault && fault->status) {
        return ScriptedResponse::text(*fault->status, "scripted failure");
    }
    const PlanLedger::PlanState plan = m_parts.ledger.planState(*account);
    // Accounts without a plan class above 0 receive the empty feed. Node rotation only affects
    // accounts with a plan, and each rotating request advances the counter so successive fetches
    // differ.
    QString document = plan.planClass > 0 ? m_parts.feed.yaml() : SubscriptionFeed::emptyYaml();
    if (plan.planClass > 0 && fault && fault->rotateNodes) {
        document = m_parts.feed.rotatedYaml(++m_nodeRotations);
    }
    if (fault && fault->body == DemoFault::Body::WrongType) {
        document = QStringLiteral("proxies: 类型错误\n");
    }
    ScriptedResponse response =
        ScriptedResponse::text(200, document.toUtf8(), "text/plain; charset=utf-8");
    // The usage header reports expire=0 when the plan has no expiry time.
    setHeader(response.headers, "Subscription-Userinfo",
              QStringLiteral("upload=%1; download=%2; total=%3; expire=%4")
                  .arg(account->uploadBytes)
                  .arg(account->downloadBytes)
                  .arg(plan.transferEnable)
                  .arg(plan.expiresAt.value_or(0))
                  .toLatin1());
    // A plain-subscription fault returns the YAML unencrypted, but still with the usage header.
    if (fault && fault->plainSubscription) {
        return response;
    }
    // The subscription is encrypted with the account's e-mail and the shared salt, the salt also
    // sent in the configuration payload. A malformed-body fault then swaps the ciphertext for text
    // that is not base64.
    response.body = subscription_cipher::encrypt(document, toQString(account->email),
                                                 m_parts.secrets.subscriptionSalt);
    if (fault && fault->body == DemoFault::Body::Malformed) {
        response.body = "%%% not base64 %%%";
    }
    setHeader(response.headers, "X-Nimbo-Encrypt", "aes-128-cbc");
    return response;
}

// DELETE clears every fault and PUT replaces the whole script from a JSON object; other methods
// get 405. A body that is not JSON, or that FaultScript rejects, gets 400 with the reason.
ScriptedResponse DemoDispatcher::faultEndpoint(const ReceivedRequest& request) {
    if (request.method == "DELETE") {
        m_parts.faults.clear();
        return jsonResponse(200, {{"ok", true}});
    }
    if (request.method != "PUT") {
        return jsonResponse(405, {{"error", "PUT a JSON object of faults, or DELETE"}});
    }
    try {
        m_parts.faults.replaceFromJson(Json::parse(request.body.toStdString()));
    } catch (const AppError& error) {
        return jsonResponse(400, {{"error", toStdString(error.message())}});
    } catch (const Json::exception&) {
        return jsonResponse(400, {{"error", "not JSON"}});
    }
    return jsonResponse(200, {{"ok", true}});
}

}  // namespace veyra::demo
