#pragma once

#include "engine_settings.h"
#include "json_fields.h"

#include <QStringList>

namespace standin {

// Checks one outbound, with its TLS and transport, as strictly as the engine decodes and
// creates it. Shape errors throw at once; creation errors are appended to the start problems,
// which the engine would only meet after decoding the whole document.
class OutboundChecker {
public:
    explicit OutboundChecker(QStringList* startProblems);

    OutboundSettings check(const JsonFields& outbound);

private:
    // Returns whether TLS is enabled.
    bool checkTls(const JsonFields& tls, const QString& owner);
    void checkTransport(const JsonFields& transport, bool tlsEnabled, const QString& owner);
    void checkGroup(const JsonFields& group, const QString& owner);
    void startProblem(const QString& owner, const QString& reason);

    QStringList* m_startProblems;
};

// Parses a Go duration text such as "3m", "1h30m" or "500ms"; -1 when it is not one.
qint64 parseGoDurationMs(const QString& text);

}  // namespace standin
