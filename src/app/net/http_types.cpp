/*
 * Supplies the shared request and response helpers. Headers are looked up and replaced
 * case-insensitively in an ordered list, and a cancel token fires once. Request addresses are
 * resolved with a hand-encoded query, and error kinds get names.
 */
#include "net/http_types.h"

namespace veyra {

QByteArray headerValue(const HttpHeaders& headers, QByteArrayView name) {
    // The first match wins. An absent header and an empty value both give an empty result.
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

// The first match keeps its position but takes the new name spelling and value, and later matches
// are removed. Setting ("Accept","c") on [("accept","a"),("X","x"),("ACCEPT","b")] gives
// [("Accept","c"),("X","x")].
void setHeader(HttpHeaders& headers, const QByteArray& name, const QByteArray& value) {
    bool replaced = false;
    for (qsizetype i = 0; i < headers.size();) {
        if (headers[i].first.compare(name, Qt::CaseInsensitive) != 0) {
            ++i;
        } else if (!replaced) {
            headers[i] = {name, value};
            replaced = true;
            ++i;
        } else {
            // i stays put because the next entry shifts into it.
            headers.removeAt(i);
        }
    }
    if (!replaced) {
        headers.append({name, value});
    }
}

void CancelToken::cancel() {
    // Repeat calls return here, so cancelled() is emitted at most once.
    if (m_cancelled) {
        return;
    }
    m_cancelled = true;
    Q_EMIT cancelled();
}

QUrl HttpRequest::resolvedUrl(const QUrl& base) const {
    // A relative address stays relative when base is empty.
    QUrl resolved = url.isRelative() && !base.isEmpty() ? base.resolved(url) : url;
    if (query.isEmpty()) {
        return resolved;
    }
    // Encoded by hand: QUrlQuery leaves "+" as it is, which servers read as a space.
    QByteArray text = resolved.query(QUrl::FullyEncoded).toLatin1();
    // Pairs follow any existing query in list order. Key "a b" with value "1+1" becomes
    // "a%20b=1%2B1".
    for (const auto& [key, value] : query) {
        if (!text.isEmpty()) {
            text += '&';
        }
        text += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    // The text is already fully encoded, so it is parsed strictly as it stands.
    resolved.setQuery(QString::fromLatin1(text), QUrl::StrictMode);
    return resolved;
}

QString responseTooLargeText() {
    return QStringLiteral("服务器响应过大");
}

QString toString(HttpError::Kind kind) {
    switch (kind) {
        case HttpError::Kind::ConnectionError:
            return QStringLiteral("ConnectionError");
        case HttpError::Kind::ConnectTimeout:
            return QStringLiteral("ConnectTimeout");
        case HttpError::Kind::SendTimeout:
            return QStringLiteral("SendTimeout");
        case HttpError::Kind::ReceiveTimeout:
            return QStringLiteral("ReceiveTimeout");
        case HttpError::Kind::BadResponse:
            return QStringLiteral("BadResponse");
        case HttpError::Kind::BadCertificate:
            return QStringLiteral("BadCertificate");
        case HttpError::Kind::Cancelled:
            return QStringLiteral("Cancelled");
        case HttpError::Kind::Unknown:
            return QStringLiteral("Unknown");
    }
    // Reached only for a value outside the listed kinds.
    return QStringLiteral("Unknown");
}

}  // namespace veyra
