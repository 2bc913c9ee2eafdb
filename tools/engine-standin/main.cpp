// A stand-in for the sing-box engine, for tests and the demo: see README.md.
#include "config_checker.h"
#include "engine.h"
#include "engine_log.h"
#include "fault_plan.h"
#include "termination_signals.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

using namespace standin;

namespace {

// The default config path is relative to the working directory.
struct CommandLine {
    QString command;
    QString configPath = QStringLiteral("config.json");
    bool coloured = true;
};

// Index 0 is the program name and is skipped. The first bare argument becomes the command and
// later ones are ignored; -D takes and drops its value, so "run -D /tmp -c a.json" gives command
// run and path a.json.
CommandLine parseCommandLine(const QStringList& arguments) {
    CommandLine line;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if ((argument == QLatin1String("-c") || argument == QLatin1String("--config")) &&
            i + 1 < arguments.size()) {
            line.configPath = arguments.at(++i);
        } else if (argument == QLatin1String("-D") && i + 1 < arguments.size()) {
            ++i;
        } else if (argument == QLatin1String("--disable-color")) {
            line.coloured = false;
        } else if (line.command.isEmpty()) {
            line.command = argument;
        }
    }
    return line;
}

// Tests check how the client started the engine.
void recordArguments(const QStringList& arguments) {
    // Each run appends one compact JSON line holding the pid and the arguments without the program
    // name; nothing is written if the variable is unset or the file can't be opened.
    const QString logPath = qEnvironmentVariable("VEYRA_STANDIN_ARGS_LOG");
    if (logPath.isEmpty()) {
        return;
    }
    QFile file(logPath);
    if (file.open(QIODevice::Append)) {
        const QJsonObject entry{
            {QStringLiteral("pid"), QCoreApplication::applicationPid()},
            {QStringLiteral("args"), QJsonArray::fromStringList(arguments.mid(1))}};
        file.write(QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n');
    }
}

int printVersion() {
    std::fputs(
        "sing-box version 1.13.2\n\n"
        "Environment: go1.24 linux/amd64\n"
        "Tags: with_gvisor,with_quic,with_utls,with_clash_api\n",
        stdout);
    return 0;
}

void applyLogSettings(const EngineSettings& settings, EngineLog* log) {
    log->setTimestamped(settings.logTimestamp);
    log->setMinimumLevel(settings.logLevel);
    // When the file can't be opened, the warning and all later lines go to standard error.
    if (!settings.logOutput.isEmpty() && !log->setOutputFile(settings.logOutput)) {
        log->warn(QStringLiteral("open log output: ") + settings.logOutput);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    recordArguments(arguments);
    const CommandLine line = parseCommandLine(arguments);
    // Version is answered before any command check or config read, so it needs no document.
    if (line.command == QLatin1String("version")) {
        return printVersion();
    }

    // Lines from before the document is in force keep the short layout.
    EngineLog fatalLog;
    fatalLog.setColoured(line.coloured);
    // An empty command, as when no bare argument was given, also lands here.
    if (line.command != QLatin1String("run") && line.command != QLatin1String("check")) {
        fatalLog.fatal(QStringLiteral("unknown command \"") + line.command +
                       QStringLiteral("\" for \"sing-box\""));
        return 1;
    }
    QFile file(line.configPath);
    if (!file.open(QIODevice::ReadOnly)) {
        fatalLog.fatal(QStringLiteral("read config at ") + line.configPath + QStringLiteral(": ") +
                       file.errorString());
        return 1;
    }
    EngineSettings settings;
    try {
        settings = ConfigChecker().check(file.readAll());
    } catch (const ConfigRejection& rejection) {
        // The stage picks the prefix: a shape error reads "decode config at <path>: <reason>", a
        // start problem "start service: <reason>".
        const QString stage = rejection.stage == ConfigRejection::Stage::Decode
                                  ? QStringLiteral("decode config at ") + line.configPath
                                  : QStringLiteral("start service");
        fatalLog.fatal(stage + QStringLiteral(": ") + rejection.reason);
        return 1;
    }
    // check ends after a successful check, with no listeners opened.
    if (line.command == QLatin1String("check")) {
        return 0;
    }

    EngineLog log;
    log.setColoured(line.coloured);
    applyLogSettings(settings, &log);
    const FaultPlan faults = FaultPlan::fromEnvironment();
    // Unknown fault entries go through the engine log, so a minimum level above WARN hides them.
    for (const QString& entry : faults.unknownEntries) {
        log.warn(QStringLiteral("ignoring unknown VEYRA_STANDIN_FAULT entry: ") + entry);
    }
    TerminationSignals termination(faults.ignoreSigterm);
    Engine engine(settings, faults, &log, &fatalLog);
    // A termination request ends with status 0, a simulated failure with the status that finished
    // carries; both close the listeners first.
    QObject::connect(&termination, &TerminationSignals::requested, &app, [&engine] {
        engine.stop();
        QCoreApplication::exit(0);
    });
    QObject::connect(&engine, &Engine::finished, &app, [&engine](int status) {
        engine.stop();
        QCoreApplication::exit(status);
    });
    // A status from start() returns without entering the event loop, so no timer set in start()
    // fires.
    if (const std::optional<int> status = engine.start()) {
        return *status;
    }
    return QCoreApplication::exec();
}
