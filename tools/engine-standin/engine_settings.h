#pragma once

#include "engine_log.h"

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

namespace standin {

// A listening inbound taken from the document.
struct InboundSettings {
    QString type;
    QString tag;
    QHostAddress listen;
    quint16 port = 0;
};

// One outbound as the control interface reports it; groups list their members.
struct OutboundSettings {
    QString type;
    QString tag;
    QString server;
    quint16 serverPort = 0;
    QStringList members;

    bool isGroup() const { return type == QLatin1String("urltest"); }
};

struct ControllerSettings {
    bool enabled = false;
    QString host;
    quint16 port = 0;
    QString secret;
};

// What the stand-in needs from an accepted document.
struct EngineSettings {
    LogLevel logLevel = LogLevel::Trace;
    bool logTimestamp = false;
    QString logOutput;
    QList<InboundSettings> mixedInbounds;
    QStringList tunTags;
    QList<OutboundSettings> outbounds;
    ControllerSettings controller;

    const OutboundSettings* outbound(const QString& tag) const;
};

}  // namespace standin
