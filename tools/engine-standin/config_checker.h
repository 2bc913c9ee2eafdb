#pragma once

#include "engine_settings.h"
#include "json_fields.h"

#include <QByteArray>
#include <QStringList>

namespace standin {

// Reads an engine document and refuses it wherever the engine would (throws ConfigRejection);
// returns what the stand-in needs to run it.
class ConfigChecker {
public:
    EngineSettings check(const QByteArray& document);

private:
    void checkLog(const JsonFields& log);
    void checkDns(const JsonFields& dns);
    void checkInbound(const JsonFields& inbound);
    void checkRoute(const JsonFields& route);
    void checkRouteRule(const JsonFields& rule);
    void checkExperimental(const JsonFields& experimental);
    void checkReferences();

    EngineSettings m_settings;
    QStringList m_startProblems;
    QStringList m_dnsTags;
    QString m_dnsFinal;
    QStringList m_dnsDetours;
    QString m_routeFinal;
    QString m_defaultResolver;
};

}  // namespace standin
