// veyra-admin: the operator's tool for the remote configuration (keys, packing, checking).
#include "admin_error.h"
#include "commands.h"
#include "relay_commands.h"
#include "singbox_command.h"
#include "sub_commands.h"

#include <QStringList>

#include <cstdio>
#include <exception>

namespace {

// Printed only for a lone --help or -h; those words anywhere else reach dispatch and end as a
// usage error.
constexpr char kUsage[] =
    "用法：\n"
    "  veyra-admin keygen --out DIR\n"
    "  veyra-admin config pack (--key-file KEY | --key HEX) --sign-key PRIVATE.pem PAYLOAD.json\n"
    "      > config.bin\n"
    "  veyra-admin config unpack (--key-file KEY | --key HEX) --public-key PUBLIC.pem FILE\n"
    "  veyra-admin canonical [FILE]\n"
    "  veyra-admin sub encrypt (--salt-file SALT | --salt S) --email E [FILE]\n"
    "  veyra-admin sub decode (--salt-file SALT | --salt S) --email E [--plain] [FILE]\n"
    "  veyra-admin relay encrypt (--key-file KEY | --key K) --iv IV (PATH_AND_QUERY | -)\n"
    "  veyra-admin relay decrypt (--key-file KEY | --key K) --iv IV (BODY_JSON | -)\n"
    "  veyra-admin singbox [--mode rules|global|direct] [--tun] [--lan]\n"
    "      [--uuid-file UUID | --uuid U] [--secret-file SECRET | --secret S]\n"
    "      [--direct-rules FILE] [--proxy-rules FILE] [--app-routes FILE] NODES.json\n"
    "\n"
    "密钥、盐、控制密钥和账户 uuid 写在命令行上会出现在进程列表（ps）里，请用文件形式：\n"
    "  --key-file、--salt-file、--secret-file、--uuid-file 读取文件的内容（去掉末尾的一个换行），\n"
    "  同一项的两种形式只能给一个。keygen 生成的 config.key 可直接用于 --key-file。\n"
    "  relay 的 PATH_AND_QUERY 或 BODY_JSON 写作 - 时从标准输入读取（其中可能含账户 token）。\n"
    "  sub 不给 FILE 时从标准输入读取订阅内容。\n";

// Writes the message as UTF-8 to standard error, after the tool's name and followed by a line
// break.
void printError(const QString& message) {
    std::fprintf(stderr, "veyra-admin: %s\n", message.toUtf8().constData());
}

// Takes the command word off the front and passes the rest on; config takes a second word, pack or
// unpack, the same way. An empty list or an unknown word throws UsageError: no arguments at all
// gives the missing-command message, "config" alone gives the missing-subcommand one.
void dispatch(QStringList arguments) {
    using namespace veyra::admin;
    // takeFirst removes the word, so each command sees only the arguments after its name.
    const QString command = arguments.isEmpty() ? QString() : arguments.takeFirst();
    if (command == QLatin1String("keygen")) {
        runKeygen(arguments);
    } else if (command == QLatin1String("canonical")) {
        runCanonical(arguments);
    } else if (command == QLatin1String("sub")) {
        runSub(arguments);
    } else if (command == QLatin1String("relay")) {
        runRelay(arguments);
    } else if (command == QLatin1String("singbox")) {
        runSingbox(arguments);
    } else if (command == QLatin1String("config")) {
        const QString sub = arguments.isEmpty() ? QString() : arguments.takeFirst();
        if (sub == QLatin1String("pack")) {
            runConfigPack(arguments);
        } else if (sub == QLatin1String("unpack")) {
            runConfigUnpack(arguments);
        } else {
            throw UsageError(sub.isEmpty() ? QStringLiteral("config 需要子命令 pack 或 unpack")
                                           : QStringLiteral("未知的 config 子命令：") + sub);
        }
    } else {
        throw UsageError(command.isEmpty() ? QStringLiteral("缺少命令")
                                           : QStringLiteral("未知命令：") + command);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    // argv[0] is skipped; each argument is decoded from the local 8-bit encoding.
    for (int i = 1; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    if (arguments.size() == 1 && (arguments.constFirst() == QLatin1String("--help") ||
                                  arguments.constFirst() == QLatin1String("-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // Exit codes: 0 on success, 2 for a UsageError (its message plus a pointer to --help), 1 for
    // an AppError or any other std::exception. UsageError is caught first, ahead of AppError.
    try {
        dispatch(arguments);
        return 0;
    } catch (const veyra::admin::UsageError& error) {
        printError(error.message() + QStringLiteral("（veyra-admin --help 查看用法）"));
        return 2;
    } catch (const veyra::AppError& error) {
        printError(error.message());
        return 1;
    } catch (const std::exception&) {
        // Library exceptions may quote their input, which can be key material: not shown.
        printError(QStringLiteral("内部错误"));
        return 1;
    }
}
