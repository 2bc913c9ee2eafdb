/*
 * Turns panel data and failures into the display strings the shop screens share: prices from
 * integer fen, traffic allowances from bytes, plan names without decorative characters, and error
 * texts from an exception_ptr. The helpers keep no state, and httpFailureText is only reached
 * through extractError once the failure has been rethrown as an HttpError.
 */
#include "pages/shop/commerce_format.h"

#include "core/error.h"
#include "net/http_types.h"

namespace veyra {

namespace {

bool isStrippedFromNames(char32_t c) {
    return (c >= 0x1F000 && c <= 0x1FFFF) || (c >= 0x2600 && c <= 0x27FF) ||
           (c >= 0xFE00 && c <= 0xFEFF) || c == 0x200D;
}

QString httpFailureText(const HttpError& error) {
    const std::optional<HttpResponse>& response = error.response();
    // A JSON object body with a non-null "message" wins over the transport kind; a string is shown
    // as it is, any other JSON value as its dumped text, so a number 42 gives "42".
    if (response && response->bodyKind == BodyKind::Json && response->json.is_object()) {
        const auto message = response->json.find("message");
        if (message != response->json.end() && !message->is_null()) {
            return message->is_string() ? toQString(message->get<std::string>())
                                        : toQString(message->dump());
        }
    }
    switch (error.kind()) {
        case HttpError::Kind::ConnectionError:
            return QStringLiteral("无法连接到服务器");
        case HttpError::Kind::ConnectTimeout:
        case HttpError::Kind::SendTimeout:
        case HttpError::Kind::ReceiveTimeout:
            return QStringLiteral("连接超时，请检查网络");
        default:
            break;
    }
    // Falls back to the kind's own name when the error carries no message.
    return QStringLiteral("网络错误：") +
           (error.message().isEmpty() ? toString(error.kind()) : error.message());
}

}  // namespace

QString fmtCents(qint64 fen) {
    // Magnitude in unsigned arithmetic, so the most negative amount has one too.
    const quint64 magnitude =
        fen < 0 ? quint64{0} - static_cast<quint64>(fen) : static_cast<quint64>(fen);
    // Whole yuan by integer division and fen padded to two digits: a magnitude of 1205 gives "12"
    // + "." + "05".
    const QString yuan = QString::number(magnitude / 100) + u'.' +
                         QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    return (fen < 0 ? QStringLiteral("-¥") : QStringLiteral("¥")) + yuan;
}

QString fmtTraffic(qint64 bytes) {
    if (bytes < 1) {
        return QStringLiteral("不限流量");
    }
    const double gb = static_cast<double>(bytes) / static_cast<double>(kBytesPerGiB);
    // Tested before the whole-GiB case, so 2048 GiB reads "2.0 TB/月" rather than "2048 GB/月".
    if (gb >= 1024) {
        return QString::number(gb / 1024, 'f', 1) + QStringLiteral(" TB/月");
    }
    if (bytes % kBytesPerGiB == 0) {
        return QString::number(bytes / kBytesPerGiB) + QStringLiteral(" GB/月");
    }
    return QString::number(gb, 'f', 1) + QStringLiteral(" GB/月");
}

QString cleanPlanName(const QString& name) {
    QString kept;
    kept.reserve(name.size());
    for (const char32_t c : name.toUcs4()) {
        if (!isStrippedFromNames(c)) {
            // Filtering works on UCS-4 code points, so a character outside the basic plane is kept
            // or dropped whole rather than leaving half a surrogate pair.
            kept.append(QString::fromUcs4(&c, 1));
        }
    }
    // Trimmed after filtering, so a space left beside a removed character at either end goes too.
    return kept.trimmed();
}

QString extractError(const std::exception_ptr& error) {
    if (!error) {
        return QStringLiteral("未知错误");
    }
    try {
        std::rethrow_exception(error);
    } catch (const HttpError& failure) {
        return httpFailureText(failure);
    } catch (...) {
        QString text = failureMessage(error);
        const qsizetype at = text.indexOf(QStringLiteral("Exception: "));
        if (at >= 0) {
            // 11 is the length of "Exception: "; only the first occurrence is removed.
            text.remove(at, 11);
        }
        return text;
    }
}

}  // namespace veyra
