#include "pages/account/commerce_format_interim.h"

#include "core/error.h"
#include "net/http_types.h"

#include <optional>

namespace veyra {

namespace {

QString withoutExceptionPrefix(QString text) {
    const qsizetype at = text.indexOf(QStringLiteral("Exception: "));
    if (at >= 0) {
        text.remove(at, 11);
    }
    return text;
}

std::optional<QString> bodyMessage(const HttpError& error) {
    const std::optional<HttpResponse>& response = error.response();
    if (!response || response->bodyKind != BodyKind::Json || !response->json.is_object()) {
        return std::nullopt;
    }
    const auto found = response->json.find("message");
    if (found == response->json.end() || found->is_null()) {
        return std::nullopt;
    }
    return found->is_string() ? toQString(found->get<std::string>()) : toQString(found->dump());
}

}  // namespace

QString fmtCents(qint64 fen) {
    // Unsigned magnitude: the most negative value has no positive counterpart.
    const quint64 magnitude = fen < 0 ? 0 - static_cast<quint64>(fen) : static_cast<quint64>(fen);
    return (fen < 0 ? QStringLiteral("-¥") : QStringLiteral("¥")) +
           QString::number(magnitude / 100) + u'.' +
           QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString extractError(const std::exception_ptr& error) {
    if (!error) {
        return QStringLiteral("未知错误");
    }
    try {
        std::rethrow_exception(error);
    } catch (const HttpError& failure) {
        if (auto message = bodyMessage(failure)) {
            return *message;
        }
        switch (failure.kind()) {
            case HttpError::Kind::ConnectionError:
                return QStringLiteral("无法连接到服务器");
            case HttpError::Kind::ConnectTimeout:
            case HttpError::Kind::SendTimeout:
            case HttpError::Kind::ReceiveTimeout:
                return QStringLiteral("连接超时，请检查网络");
            default:
                return QStringLiteral("网络错误：") + (failure.message().isEmpty()
                                                           ? QStringLiteral("unknown")
                                                           : failure.message());
        }
    } catch (...) {
        return withoutExceptionPrefix(failureMessage(error));
    }
}

}  // namespace veyra
