/*
 * Turns a caught exception into text for the user. errorMessage rethrows the exception to tell an
 * HttpError from anything else. An HTTP error prefers a message from a JSON object body, then a
 * fixed network text chosen by error kind and variant, and finally "网络错误：" with the client's own
 * message. Any other failure uses failureMessage with a leading "Exception: " removed.
 */
#include "pages/login/error_message.h"

#include "core/error.h"
#include "net/http_types.h"

#include <optional>

namespace veyra {

namespace {

QString withoutLeadingException(const QString& text) {
    const QString prefix = QStringLiteral("Exception: ");
    // Only one prefix is removed, so "Exception: Exception: x" gives "Exception: x".
    return text.startsWith(prefix) ? text.mid(prefix.size()) : text;
}

// A key counts when it is present and not null; any value is shown as text.
std::optional<QString> usableText(const Json& body, const char* key) {
    const auto found = body.find(key);
    if (found == body.end() || found->is_null()) {
        return std::nullopt;
    }
    // A string value loses its JSON quotes, and any other value is shown as its dump, so
    // {"message": 42} gives "42".
    return found->is_string() ? toQString(found->get<std::string>()) : toQString(found->dump());
}

std::optional<QString> bodyMessage(const HttpError& error, ErrorMessageVariant variant) {
    const std::optional<HttpResponse>& response = error.response();
    // A missing response, a non-JSON body or a JSON value that is not an object (an array, say)
    // gives no body message.
    if (!response || response->bodyKind != BodyKind::Json || !response->json.is_object()) {
        return std::nullopt;
    }
    // Sign-in reads "msg" first and falls back to "message"; the account variant reads only
    // "message".
    if (variant == ErrorMessageVariant::signIn) {
        if (auto msg = usableText(response->json, "msg")) {
            return msg;
        }
    }
    return usableText(response->json, "message");
}

QString clientMessage(const HttpError& error) {
    // An empty client message is shown as the word "null".
    return error.message().isEmpty() ? QStringLiteral("null") : error.message();
}

QString httpErrorMessage(const HttpError& error, ErrorMessageVariant variant) {
    if (auto fromBody = bodyMessage(error, variant)) {
        return *fromBody;
    }
    const bool signIn = variant == ErrorMessageVariant::signIn;
    switch (error.kind()) {
        case HttpError::Kind::ConnectionError:
            return signIn ? QStringLiteral("无法连接到服务器，请检查网络")
                          : QStringLiteral("无法连接到服务器");
        case HttpError::Kind::ConnectTimeout:
        case HttpError::Kind::ReceiveTimeout:
            if (signIn) {
                return QStringLiteral("连接超时，请检查网络");
            }
            // For the account variant, timeouts fall through to the generic text with the client
            // message.
            break;
        default:
            break;
    }
    return QStringLiteral("网络错误：") + clientMessage(error);
}

}  // namespace

QString errorMessage(const std::exception_ptr& failure, ErrorMessageVariant variant) {
    if (!failure) {
        // An empty exception_ptr has nothing to rethrow.
        return QStringLiteral("未知错误");
    }
    try {
        std::rethrow_exception(failure);
    } catch (const HttpError& error) {
        return httpErrorMessage(error, variant);
    } catch (...) {
        return withoutLeadingException(failureMessage(failure));
    }
}

}  // namespace veyra
