/*
 * Implements relay encrypt and relay decrypt by running the client's MiddlewareInterceptor
 * routines on operator input. Both share readOptions, which takes the key as a secret, the IV text
 * and one positional, and replaces a positional "-" with standard input minus one final line
 * break. Encrypt turns a path and query into the relay path; decrypt parses a JSON body and
 * decrypts it with the same key and IV.
 */
#include "relay_commands.h"

#include "admin_error.h"
#include "admin_io.h"
#include "command_line.h"
#include "json_input.h"
#include "services/middleware_interceptor.h"

#include <QUrl>

namespace veyra::admin {
namespace {

struct RelayOptions {
    QByteArray key;
    QString ivText;
    QString positional;
};

// Key and IV are checked by UTF-8 byte length, so 16 ASCII characters pass but 16 characters
// including any multi-byte one do not. Standard input is read before the IV check, so a bad IV is
// reported only after the input is consumed.
RelayOptions readOptions(const QStringList& arguments) {
    const CommandLine line(
        arguments, {QStringLiteral("key"), QStringLiteral("key-file"), QStringLiteral("iv")}, 1, 1);
    RelayOptions options{line.secret(QStringLiteral("key")).toUtf8(),
                         line.required(QStringLiteral("iv")), line.positionals().constFirst()};
    if (options.key.size() != 16) {
        throw UsageError(QStringLiteral("中转密钥必须是 16 字节"));
    }
    if (options.positional == QLatin1String("-")) {
        options.positional = QString::fromUtf8(withoutFinalLineBreak(readStandardInput()));
    }
    if (options.ivText.toUtf8().size() != 16) {
        throw UsageError(QStringLiteral("--iv 必须是 16 个字符的 IV 文本"));
    }
    return options;
}

void runRelayEncrypt(const QStringList& arguments) {
    const RelayOptions options = readOptions(arguments);
    if (!options.positional.startsWith(u'/')) {
        throw UsageError(QStringLiteral("PATH_AND_QUERY 必须以 / 开头"));
    }
    // Any scheme and host will do: only the path and query are read.
    const QUrl address(QStringLiteral("https://relay.invalid") + options.positional);
    if (!address.isValid()) {
        throw AppError(QStringLiteral("PATH_AND_QUERY 不是有效的地址路径"));
    }
    const QString path = MiddlewareInterceptor::relayPath(
        options.key, options.ivText, MiddlewareInterceptor::innerPath(address));
    writeStandardOutput(path.toUtf8() + '\n');
}

void runDecrypt(const QStringList& arguments) {
    const RelayOptions options = readOptions(arguments);
    const Json body = parseJsonInput(options.positional.toUtf8(), QStringLiteral("BODY_JSON"));
    Json decoded;
    try {
        // A RelayDecodeError becomes an AppError carrying the client's failure text, so main
        // reports it with exit code 1.
        decoded = MiddlewareInterceptor::decryptBody(body, options.ivText, options.key);
    } catch (const RelayDecodeError& error) {
        throw AppError(MiddlewareInterceptor::failureText(error.message()));
    }
    writeStandardOutput(
        QByteArray::fromStdString(decoded.dump(-1, ' ', false, Json::error_handler_t::replace)) +
        '\n');
}

}  // namespace

void runRelay(QStringList arguments) {
    const QString sub = arguments.isEmpty() ? QString() : arguments.takeFirst();
    if (sub == QLatin1String("encrypt")) {
        runRelayEncrypt(arguments);
    } else if (sub == QLatin1String("decrypt")) {
        runDecrypt(arguments);
    } else {
        throw UsageError(sub.isEmpty() ? QStringLiteral("relay 需要子命令 encrypt 或 decrypt")
                                       : QStringLiteral("未知的 relay 子命令：") + sub);
    }
}

}  // namespace veyra::admin
