#pragma once

#include "engine_log.h"
#include "engine_settings.h"
#include "fault_plan.h"
#include "traffic_meter.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>

#include <optional>

namespace standin {

class ControlServer;
class MixedProxyServer;
class UrlTestGroup;

// Runs an accepted document: opens the inbounds and the control interface in the engine's
// order, prints its start lines and plays the requested faults.
class Engine : public QObject {
    Q_OBJECT

public:
    Engine(EngineSettings settings, FaultPlan faults, EngineLog* log, EngineLog* fatalLog,
           QObject* parent = nullptr);

    // An exit status when the engine cannot run on (after its FATAL or ERROR lines), else none.
    std::optional<int> start();
    void stop();

signals:
    void finished(int status);

private:
    void printErrorsAndExit();
    void announceStarted();

    EngineSettings m_settings;
    FaultPlan m_faults;
    EngineLog* m_log;
    EngineLog* m_fatalLog;
    TrafficMeter m_meter;
    QElapsedTimer m_sinceStart;
    QList<MixedProxyServer*> m_inbounds;
    QList<UrlTestGroup*> m_groups;
    ControlServer* m_controller = nullptr;
};

}  // namespace standin
