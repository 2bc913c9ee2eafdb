/*
 * Implements sub encrypt and sub decode around the client's subscription cipher and Clash parser.
 * Both take the salt as a secret and the email as an option, and read the document from the
 * optional FILE or, without one, from standard input. Encrypt prints the encrypted body; decode
 * decrypts it (or takes it as is with --plain), parses the node list and prints the servers and
 * any error as JSON.
 */
#include "sub_commands.h"

#include "admin_error.h"
#include "admin_io.h"
#include "command_line.h"
#include "panel/subscription/clash_proxy_parser.h"
#include "panel/subscription/subscription_cipher.h"

namespace veyra::admin {
namespace {

// Shared by both subcommands; --plain is removed before parsing, so it is not listed here.
const QStringList kOptions{QStringLiteral("salt"), QStringLiteral("salt-file"),
                           QStringLiteral("email")};

QByteArray readInput(const CommandLine& line) {
    return line.positionals().isEmpty() ? readStandardInput()
                                        : readFile(line.positionals().constFirst());
}

Json text(const QString& value) {
    return toStdString(value);
}

Json optionalServerText(const std::optional<QString>& value) {
    return value ? text(*value) : Json(nullptr);
}

// Server's fields in their order, under their names in code.
Json serverFields(const Server& server) {
    Json fields = Json::object();
    fields["id"] = server.id();
    fields["name"] = text(server.name());
    fields["type"] = text(server.type());
    fields["host"] = text(server.host());
    fields["port"] = server.port();
    fields["rate"] = text(server.rate());
    fields["uuid"] = optionalServerText(server.uuid());
    // alterId is written as a number when present and as null otherwise, like the optional texts.
    fields["alterId"] = server.alterId() ? Json(*server.alterId()) : Json(nullptr);
    fields["cipher"] = optionalServerText(server.cipher());
    fields["network"] = optionalServerText(server.network());
    fields["path"] = optionalServerText(server.path());
    fields["hostHeader"] = optionalServerText(server.hostHeader());
    fields["tls"] = optionalServerText(server.tls());
    fields["sni"] = optionalServerText(server.sni());
    fields["fingerprint"] = optionalServerText(server.fingerprint());
    fields["publicKey"] = optionalServerText(server.publicKey());
    fields["realityShortId"] = optionalServerText(server.realityShortId());
    fields["flow"] = optionalServerText(server.flow());
    fields["password"] = optionalServerText(server.password());
    return fields;
}

void runEncrypt(const QStringList& arguments) {
    const CommandLine line(arguments, kOptions, 0, 1);
    const QString salt = line.secret(QStringLiteral("salt"));
    const QString email = line.required(QStringLiteral("email"));
    const QString document = QString::fromUtf8(readInput(line));
    writeStandardOutput(subscription_cipher::encrypt(document, email, salt) + '\n');
}

// Prints what the node list would show: the nodes, and the error text the client would keep
// (a decryption failure included, as the client keeps that too).
void runDecode(QStringList arguments) {
    // A --plain anywhere in the arguments turns on plain mode; salt and email are then neither
    // read nor required, though still accepted.
    const bool plain = arguments.removeAll(QStringLiteral("--plain")) > 0;
    const CommandLine line(arguments, kOptions, 0, 1);
    // A plain document needs no key.
    const QString salt = plain ? QString() : line.secret(QStringLiteral("salt"));
    const QString email = plain ? QString() : line.required(QStringLiteral("email"));
    const QByteArray input = readInput(line);

    ClashParseResult result;
    try {
        const QString document =
            plain ? QString::fromUtf8(input)
                  : subscription_cipher::decrypt(QString::fromLatin1(input), email, salt);
        result = ClashProxyParser().parseServerList(document);
    } catch (const AppError& error) {
        result.message = error.message();
    }

    Json servers = Json::array();
    for (const Server& server : std::as_const(result.servers)) {
        servers.push_back(serverFields(server));
    }
    Json output = Json::object();
    output["servers"] = std::move(servers);
    // error is null when the parser left no message.
    output["error"] = optionalServerText(result.message);
    writeStandardOutput(QByteArray::fromStdString(output.dump(2)) + '\n');
}

}  // namespace

void runSub(QStringList arguments) {
    const QString sub = arguments.isEmpty() ? QString() : arguments.takeFirst();
    if (sub == QLatin1String("encrypt")) {
        runEncrypt(arguments);
    } else if (sub == QLatin1String("decode")) {
        runDecode(std::move(arguments));
    } else {
        throw UsageError(sub.isEmpty() ? QStringLiteral("sub 需要子命令 encrypt 或 decode")
                                       : QStringLiteral("未知的 sub 子命令：") + sub);
    }
}

}  // namespace veyra::admin
