/*
 * Decrypts and checks a packed configuration document the way the client does, then prints its
 * fields as indented JSON. It starts from the options the client derives from its build settings,
 * swaps in the operator's key and public key, feeds the file body to applyBody, and turns the
 * resulting accessors into JSON with the helpers above it.
 */
#include "admin_io.h"
#include "command_line.h"
#include "commands.h"
#include "core/build_settings.h"
#include "config/remote_config.h"

namespace veyra::admin {

namespace {

// An absent value becomes JSON null, so the key still appears in the output.
Json optionalText(const std::optional<QString>& text) {
    return text ? Json(toStdString(*text)) : Json(nullptr);
}

Json stringList(const QStringList& list) {
    Json array = Json::array();
    for (const QString& entry : list) {
        array.push_back(toStdString(entry));
    }
    return array;
}

// downloadLinks is copied entry by entry into a JSON object under its map keys; every other field
// is stored under its accessor's name.
Json fieldsOf(const RemoteConfig& config) {
    Json links = Json::object();
    for (auto it = config.downloadLinks().cbegin(); it != config.downloadLinks().cend(); ++it) {
        links[toStdString(it.key())] = toStdString(it.value());
    }
    Json fields = Json::object();
    fields["apiDomains"] = stringList(config.apiDomains());
    fields["subscribeDomains"] = stringList(config.subscribeDomains());
    fields["middlewareHosts"] = stringList(config.middlewareHosts());
    fields["encryptSalt"] = toStdString(config.encryptSalt());
    fields["encryptSaltVersion"] = config.encryptSaltVersion();
    fields["featureFlags"] = config.featureFlags();
    fields["newestVersion"] = optionalText(config.newestVersion());
    fields["mustUpdate"] = config.mustUpdate();
    fields["updateNotes"] = optionalText(config.updateNotes());
    fields["downloadLinks"] = links;
    return fields;
}

}  // namespace

void runConfigUnpack(const QStringList& arguments) {
    const CommandLine line(
        arguments,
        {QStringLiteral("key"), QStringLiteral("key-file"), QStringLiteral("public-key")}, 1, 1);
    // The client's own options, with the operator's keys in place of the compiled ones.
    RemoteConfig::Options options =
        RemoteConfig::Options::fromBuildSettings(BuildSettings::current());
    options.configKeyHex = line.secret(QStringLiteral("key"));
    options.signingPublicKeyPem =
        QString::fromUtf8(readFile(line.required(QStringLiteral("public-key"))));
    const QByteArray body = readFile(line.positionals().constFirst());

    RemoteConfig config(options);
    config.applyBody(body);
    // dump(2) indents by two spaces, and one final line break is added.
    writeStandardOutput(QByteArray::fromStdString(fieldsOf(config).dump(2)) + '\n');
}

}  // namespace veyra::admin
