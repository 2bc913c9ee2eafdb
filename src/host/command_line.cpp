/*
 * Turns the process arguments into one CommandLine action before any application object exists. A
 * parse error gives fail; after that, help wins over version, and version wins over stray words.
 * Otherwise the start runs. Qt's GUI options are registered as hidden options so the parser
 * accepts them instead of failing; QApplication still reads them from argv itself.
 */
#include "command_line.h"

#include <QCommandLineParser>

namespace veyra::host {

namespace {

// The options QGuiApplication and QApplication read themselves, with whether each takes a value.
struct QtOption {
    const char* name;
    bool takesValue;
};
// Each entry becomes a hidden option. takesValue matters: registered as a plain flag, "-style
// fusion" would leave "fusion" as a positional argument and fail the start.
constexpr QtOption kQtOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"qwindowicon", true},
    {"qwindowtitle", true},
    {"reverse", false},
    {"session", true},
    {"style", true},
    {"stylesheet", true},
    {"widgetcount", false},
    {"display", true},
    {"geometry", true},
    {"name", true},
    {"title", true},
    {"visual", true},
    {"ncols", true},
    {"cmap", false},
    {"nograb", false},
    {"dograb", false},
    {"sync", false},
};

}  // namespace

CommandLine parseCommandLine(const QStringList& arguments, const QString& version) {
    QCommandLineParser parser;
    // Qt's own options come with one dash (-platform xcb), so words after one dash are names.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral("Veyra：代理订阅服务的桌面客户端。"));
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("显示本帮助并退出。"));
    const QCommandLineOption versionOption({QStringLiteral("v"), QStringLiteral("version")},
                                           QStringLiteral("显示版本并退出。"));
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    for (const QtOption& qt : kQtOptions) {
        QCommandLineOption option(QString::fromLatin1(qt.name));
        if (qt.takesValue) {
            option.setValueName(QStringLiteral("value"));
        }
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    CommandLine result;
    // parse() fails on unknown options and missing values. For example, "veyra --foo" gives fail
    // with the parser's message followed by the help hint.
    if (!parser.parse(arguments)) {
        result.action = CommandLine::Action::fail;
        result.text = QStringLiteral("veyra: ") + parser.errorText() +
                      QStringLiteral("（查看可用选项：veyra --help）");
        return result;
    }
    if (parser.isSet(helpOption)) {
        result.action = CommandLine::Action::showHelp;
        // The usage line names whatever path started us (or nothing, as there is no
        // application object yet): it names the command instead.
        QStringList lines = parser.helpText().split(QLatin1Char('\n'));
        // The first line of the help text is the usage line. Only that line is replaced, so "veyra
        // --help" prints "Usage: veyra [options]" whatever argv[0] was.
        lines.first() = QStringLiteral("Usage: veyra [options]");
        result.text = lines.join(QLatin1Char('\n'));
        return result;
    }
    if (parser.isSet(versionOption)) {
        result.action = CommandLine::Action::showVersion;
        result.text = QStringLiteral("Veyra ") + version;
        return result;
    }
    // Only the first stray word is named: "veyra a b" reports "a".
    if (!parser.positionalArguments().isEmpty()) {
        result.action = CommandLine::Action::fail;
        result.text = QStringLiteral("veyra: 不认识的参数：") +
                      parser.positionalArguments().constFirst() +
                      QStringLiteral("（查看可用选项：veyra --help）");
    }
    // When none of the cases above applies, the default action, run, comes back with empty text.
    return result;
}

}  // namespace veyra::host
