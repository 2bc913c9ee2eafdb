// veyra-demo-server: the demo backend as a program. Prints its addresses, the demo account and,
// once ready, the developer-overrides settings; runs until SIGINT or SIGTERM.
#include "backend/demo_backend.h"
#include "core/error.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include <optional>

#include <csignal>
#include <cstdio>

namespace {

// Set only by the signal handler; a sig_atomic_t flag is the one kind of write a handler may do
// here, so the Qt event loop is stopped later from the poll timer rather than from inside the
// handler.
volatile std::sig_atomic_t g_stopRequested = 0;

void requestStop(int) {
    g_stopRequested = 1;
}

// Flushes after every line so that a process reading stdout through a pipe sees each line as soon
// as it is printed.
void printLine(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Returns 0 when the option is absent, which the option help describes as any free port. Returns
// none for text that is not a number or is above 65535; main then prints the usage text.
std::optional<quint16> portOption(const QCommandLineParser& parser, const QString& name) {
    if (!parser.isSet(name)) {
        return quint16{0};
    }
    bool ok = false;
    const uint port = parser.value(name).toUInt(&ok);
    // For example "--port 70000" parses, but 70000 > 65535 gives none, while "--port abc" fails
    // toUInt.
    if (!ok || port > 65535) {
        return std::nullopt;
    }
    return static_cast<quint16>(port);
}

// Every value shown is read from the backend after start() has returned, so the ports and
// addresses are the ones actually bound.
void printBanner(const veyra::demo::DemoBackend& backend, const QString& stateDir) {
    const veyra::demo::DemoAddresses& at = backend.addresses();
    printLine(QStringLiteral("Veyra 演示后端已启动"));
    printLine(QStringLiteral("  状态目录：") + stateDir);
    printLine(QStringLiteral("  面板：https://%1  中继：https://%2  订阅：https://%3")
                  .arg(at.panelDomain(), at.relayDomain(), at.subscribeDomain()));
    printLine(QStringLiteral("  远程配置：") + at.configCandidates().join(QStringLiteral("  ")));
    printLine(
        QStringLiteral("  连通性检测：%1  %2").arg(at.connectivityCheckUrl(), at.engineCheckUrl()));
    printLine(QStringLiteral("  演示节点：%1 个可连接端口，%2 个拒绝连接的端口")
                  .arg(backend.acceptingNodePorts().size())
                  .arg(backend.refusingNodePorts().size()));
    printLine(QStringLiteral("  演示账户：%1  密码：%2")
                  .arg(backend.demoEmail(), backend.demoPassword()));
    printLine(QStringLiteral("  开发者覆盖文件：%1（客户端以 VEYRA_DEV_OVERRIDES=该路径 启动）")
                  .arg(backend.overridesFile()));
    printLine(QStringLiteral("  按 Ctrl+C 停止"));
}

// The --account value; none for a value that is not one of the states.
std::optional<veyra::demo::AccountStyle> accountStyleOption(const QString& value) {
    using veyra::demo::AccountStyle;
    // parser.value() is empty when --account is not given, so the absent option keeps the stored
    // account state instead of counting as a bad value.
    if (value.isEmpty()) {
        return AccountStyle::asStored;
    }
    if (value == QLatin1String("expired")) {
        return AccountStyle::expired;
    }
    if (value == QLatin1String("no-plan")) {
        return AccountStyle::noPlan;
    }
    if (value == QLatin1String("unlimited")) {
        return AccountStyle::unlimited;
    }
    if (value == QLatin1String("just-expired")) {
        return AccountStyle::justExpired;
    }
    if (value == QLatin1String("rich")) {
        return AccountStyle::rich;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("veyra-demo-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Veyra 演示后端"));
    parser.addHelpOption();
    const QString stateName = QStringLiteral("state");
    const QString portName = QStringLiteral("port");
    const QString httpPortName = QStringLiteral("http-port");
    const QString faultsName = QStringLiteral("allow-faults");
    const QString accountName = QStringLiteral("account");
    parser.addOption(
        {stateName, QStringLiteral("状态目录（密钥、CA、账户与订单）"), QStringLiteral("DIR")});
    parser.addOption(
        {portName, QStringLiteral("HTTPS 端口，0 为任意空闲端口"), QStringLiteral("N")});
    parser.addOption(
        {httpPortName, QStringLiteral("HTTP 检测端口，0 为任意空闲端口"), QStringLiteral("N")});
    parser.addOption(
        {faultsName, QStringLiteral("允许通过 PUT/DELETE /_demo/faults 设置故障脚本")});
    parser.addOption({accountName,
                      QStringLiteral("演示账户的套餐状态：expired（已到期）、just-expired（一小时前到期）、"
                                     "no-plan（无套餐）、unlimited（永久有效）、rich（余额 12345.67 元）"),
                      QStringLiteral("STATE")});
    parser.process(app);
    const std::optional<veyra::demo::AccountStyle> style =
        accountStyleOption(parser.value(accountName));

    const std::optional<quint16> httpsPort = portOption(parser, portName);
    const std::optional<quint16> httpPort = portOption(parser, httpPortName);
    // --state has no default and is required. Any bad port or account value lands here too, so
    // every usage error exits with status 2.
    if (!parser.isSet(stateName) || !httpsPort || !httpPort || !style) {
        std::fputs(
            "用法：veyra-demo-server --state DIR [--port N] [--http-port N] [--allow-faults] "
            "[--account expired|just-expired|no-plan|unlimited|rich]\n",
            stderr);
        return 2;
    }

    veyra::demo::DemoBackend backend;
    // The backend is also the context object, so this connection ends when the backend is
    // destroyed.
    QObject::connect(&backend, &veyra::demo::DemoBackend::consoleLine, &backend, printLine);
    backend.setFaultEndpointEnabled(parser.isSet(faultsName));
    backend.setAccountStyle(*style);
    // A failed start reports the AppError message and exits with status 1, which keeps it apart
    // from usage errors (2).
    try {
        backend.start(parser.value(stateName), {*httpsPort, *httpPort});
    } catch (const veyra::AppError& error) {
        std::fprintf(stderr, "veyra-demo-server: %s\n", error.message().toUtf8().constData());
        return 1;
    }
    printBanner(backend, parser.value(stateName));
    // Printed on its own line after the banner, with a fixed "overrides " prefix and the settings
    // dumped as one line of JSON, so a reader of the output can pick it out by that prefix.
    printLine(QStringLiteral("overrides ") +
              QString::fromStdString(backend.developerOverrides().dump()));

    // Handlers are installed only after a successful start, so a signal during startup still gets
    // the default behaviour.
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    QTimer stopPoll;
    // Checks the flag every 100 ms, so quitting takes at most about one tick after Ctrl+C or
    // SIGTERM.
    QObject::connect(&stopPoll, &QTimer::timeout, &app, [] {
        if (g_stopRequested != 0) {
            QCoreApplication::quit();
        }
    });
    stopPoll.start(100);
    const int code = app.exec();
    printLine(QStringLiteral("演示后端已停止"));
    return code;
}
