/*
 * Serves the demo payment provider: a fixed success page, a fixed cancel page, and per-order pages
 * under /pay/<id> answered from the payment records in the store. Paying is handed to the payment
 * desk; these pages only render state and send the browser on. The order page's script posts the
 * form asking for JSON and polls the status endpoint every second. On either signal it moves to
 * the returning page, whose script replaces itself with the return address. Other paths get
 * nullopt.
 */
#include "backend/payment_pages.h"

#include "backend/demo_store.h"
#include "backend/payment_desk.h"
#include "backend/shop_catalog.h"
#include "core/json.h"

#include <QRegularExpression>
#include <QUrl>

namespace veyra::demo {
namespace {

const QString kPayPrefix = QStringLiteral("/pay/");
const QString kReturnPath = QStringLiteral("/payment/return");

const QString kCancelPath = QStringLiteral("/payment/cancel");

// Paying from script keeps the navigation back to the merchant a fresh one that the client's web
// view sees; without script the form still works through a redirect. The page also watches the
// order, as a provider's QR-code page does, so a payment made elsewhere (the desk, a phone app)
// brings it back to the merchant too. Both go through the intermediate "returning" page.
const char kPayScript[] = R"(<script>
var returning = location.pathname + '/returning';
var leaving = false;
function leave() { if (!leaving) { leaving = true; window.location.href = returning; } }
document.getElementById('payment').addEventListener('submit', function (event) {
  event.preventDefault();
  fetch(this.action, {method: 'POST', headers: {'Accept': 'application/json'}})
    .then(function (r) { return r.json(); })
    .then(function (answer) {
      if (answer.returnUrl) { leave(); }
      else { document.getElementById('status').textContent = answer.msg; }
    });
});
setInterval(function () {
  fetch(location.pathname + '/status', {headers: {'Accept': 'application/json'}})
    .then(function (r) { return r.json(); })
    .then(function (state) { if (state.paid) { leave(); } })
    .catch(function () {});
}, 1000);
</script>)";

// The provider's hop between its page and the merchant: shown for a moment, then replaced by the
// merchant's return address.
const char kReturningScript[] = R"(<script>
setTimeout(function () { location.replace(document.getElementById('back').href); }, 300);
</script>)";

}  // namespace

// The title is HTML-escaped in both the title tag and the heading, but body goes in as is, so
// callers escape any text they put in it.
ScriptedResponse htmlResponse(int status, const QString& title, const QString& body) {
    const QString page =
        QStringLiteral(
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
            "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
            "<title>") +
        title.toHtmlEscaped() +
        QStringLiteral("</title></head><body style=\"font-family:sans-serif;margin:2em\"><h2>") +
        title.toHtmlEscaped() + QStringLiteral("</h2>") + body + QStringLiteral("</body></html>");
    return ScriptedResponse::text(status, page.toUtf8(), "text/html; charset=utf-8");
}

std::optional<ScriptedResponse> PaymentPages::handle(const ReceivedRequest& request) {
    // The fixed return and cancel pages are checked before the pattern, since neither starts with
    // /pay/.
    if (request.path == kReturnPath) {
        return htmlResponse(200, QStringLiteral("支付成功"),
                            QStringLiteral("<p>付款已完成，可以关闭此页面并返回应用。</p>"));
    }
    if (request.path == kCancelPath) {
        return htmlResponse(200, QStringLiteral("支付未完成"),
                            QStringLiteral("<p>订单尚未支付，可以关闭此页面并返回应用。</p>"));
    }
    // Ids must be lowercase hex. An optional step suffix picks the sub-page, and anything else
    // under /pay/ (uppercase, extra segments) falls through to nullopt.
    static const QRegularExpression pattern(
        QStringLiteral("^/pay/([0-9a-f]+)(/complete|/status|/returning)?$"));
    const QRegularExpressionMatch match = pattern.match(request.path);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QString paymentId = match.captured(1);
    const QString step = match.captured(2);
    if (step.isEmpty()) {
        return orderPage(paymentId);
    }
    if (step == QLatin1String("/status")) {
        return status(paymentId);
    }
    if (step == QLatin1String("/returning")) {
        return returningPage(paymentId);
    }
    // Only the complete step changes state, so only it demands POST; a GET there gets a 405 page.
    if (request.method != "POST") {
        return htmlResponse(405, QStringLiteral("请求无效"),
                            QStringLiteral("<p>请使用支付按钮。</p>"));
    }
    return complete(request, paymentId);
}

QString PaymentPages::returnUrl(const QString& paymentId) const {
    // Built from the panel base URL, so it points back at this server; the out_trade_no and
    // trade_status query items make up the address the client's payment sheet recognises.
    return m_panelBaseUrl + kReturnPath + QStringLiteral("?out_trade_no=") + paymentId +
           QStringLiteral("&trade_status=TRADE_SUCCESS");
}

QString PaymentPages::cancelUrl(const QString& paymentId) const {
    return m_panelBaseUrl + kCancelPath + QStringLiteral("?out_trade_no=") + paymentId;
}

// The order page's full address is percent-encoded into the qrcode parameter, so its own colon and
// slashes do not break the outer URL.
QString PaymentPages::paymentAppUrl(const QString& paymentId) const {
    const QString page = m_panelBaseUrl + kPayPrefix + paymentId;
    return QStringLiteral("alipays://platformapi/startapp?saId=10000007&qrcode=") +
           QString::fromLatin1(QUrl::toPercentEncoding(page));
}

// Polled by the order page's script; it only reads the paid flag and never completes anything.
ScriptedResponse PaymentPages::status(const QString& paymentId) {
    const DemoPayment* payment = m_store.payment(paymentId);
    if (payment == nullptr) {
        return ScriptedResponse::json(404, R"({"msg":"订单不存在"})");
    }
    const Json body = {{"paid", payment->paid}};
    return ScriptedResponse::json(200, QByteArray::fromStdString(body.dump()));
}

ScriptedResponse PaymentPages::returningPage(const QString& paymentId) {
    const DemoPayment* payment = m_store.payment(paymentId);
    if (payment == nullptr) {
        return htmlResponse(404, QStringLiteral("订单不存在"),
                            QStringLiteral("<p>找不到此订单。</p>"));
    }
    // An unpaid order that reaches this page gets a link back to its order page instead of the
    // return address.
    if (!payment->paid) {
        return htmlResponse(200, QStringLiteral("订单尚未支付"),
                            QStringLiteral("<p><a href=\"%1\">继续支付</a></p>")
                                .arg(QString(kPayPrefix + paymentId).toHtmlEscaped()));
    }
    // The link carries id back, which kReturningScript reads after 300 ms; location.replace keeps
    // this hop out of the browser history.
    return htmlResponse(200, QStringLiteral("正在返回商户"),
                        QStringLiteral("<p>支付成功，正在返回商户…</p>"
                                       "<p><a id=\"back\" href=\"%1\">返回商户</a></p>")
                                .arg(returnUrl(paymentId).toHtmlEscaped()) +
                            QLatin1String(kReturningScript));
}

ScriptedResponse PaymentPages::orderPage(const QString& paymentId) {
    const DemoPayment* payment = m_store.payment(paymentId);
    if (payment == nullptr) {
        return htmlResponse(404, QStringLiteral("订单不存在"),
                            QStringLiteral("<p>找不到此订单。</p>"));
    }
    // A paid order shows only the way back and no pay button.
    if (payment->paid) {
        return htmlResponse(200, QStringLiteral("订单已支付"),
                            QStringLiteral("<p><a href=\"%1\">返回商户</a></p>")
                                .arg(returnUrl(paymentId).toHtmlEscaped()));
    }
    // Top-ups show the default label, and so does a purchase whose item is missing from the
    // catalogue; a purchase that is found shows plan · item.
    QString what = QStringLiteral("账户充值");
    if (payment->kind == "purchase") {
        if (const auto entry = ShopCatalog::findItem(payment->itemId)) {
            what = entry->plan->name + QStringLiteral(" · ") + entry->item->name;
        }
    }
    // Every inserted value is escaped except the amount text and the form action, which is built
    // from the hex id. The attached script's leaving flag makes a submit and a status poll that
    // land together navigate only once.
    const QString body =
        QStringLiteral(
            "<p>商品：%1</p><p>金额：¥%2</p><p>支付渠道：%3（演示，不会真实扣款）</p>"
            "<form id=\"payment\" method=\"post\" action=\"%4\">"
            "<button id=\"pay\" type=\"submit\" style=\"font-size:1.2em;padding:.5em "
            "2em\">pay · 立即支付</button></form><p id=\"status\"></p>"
            "<p><a id=\"app\" href=\"%5\">打开支付宝 App 付款</a></p>"
            "<p><a id=\"cancel\" href=\"%6\">返回商户</a></p>")
            .arg(what.toHtmlEscaped(), yuanText(payment->amountFen),
                 toQString(payment->channel).toHtmlEscaped(),
                 kPayPrefix + paymentId + QStringLiteral("/complete"),
                 paymentAppUrl(paymentId).toHtmlEscaped(), cancelUrl(paymentId).toHtmlEscaped()) +
        QLatin1String(kPayScript);
    return htmlResponse(200, QStringLiteral("演示支付"), body);
}

ScriptedResponse PaymentPages::complete(const ReceivedRequest& request, const QString& paymentId) {
    const QString refusal = m_desk.complete(paymentId);
    // The Accept header decides the shape: the page script asks for application/json and reads msg
    // or returnUrl, while a plain form post gets HTML.
    const bool wantsJson = request.header("Accept").contains("application/json");
    if (!refusal.isEmpty()) {
        if (wantsJson) {
            const Json body = {{"msg", toStdString(refusal)}};
            return ScriptedResponse::json(400, QByteArray::fromStdString(body.dump()));
        }
        return htmlResponse(
            400, QStringLiteral("支付失败"),
            QStringLiteral("<p>") + refusal.toHtmlEscaped() + QStringLiteral("</p>"));
    }
    const QString target = returnUrl(paymentId);
    if (wantsJson) {
        const Json body = {{"returnUrl", toStdString(target)}};
        return ScriptedResponse::json(200, QByteArray::fromStdString(body.dump()));
    }
    // 303 makes the browser follow Location with a GET, so a reload lands on the return page
    // instead of posting again.
    ScriptedResponse redirect = ScriptedResponse::text(303, QByteArray());
    setHeader(redirect.headers, "Location", target.toUtf8());
    return redirect;
}

}  // namespace veyra::demo
