#pragma once

#include <QString>
#include <QStringList>

namespace veyra {

// Operator settings fixed when the build is configured (cmake/BuildSettings.cmake). A Debug build
// lets the JSON file named by VEYRA_DEV_OVERRIDES replace any of them at run time (the demo
// backend uses that); every other build type ignores the file.
struct BuildSettings {
    QString defaultPanelDomain;
    QString defaultSubscribeDomain;
    QString defaultRelayDomain;
    QStringList configCandidates;  // exactly two https addresses, tried in order
    QString configKeyHex;          // 64 hex characters, or a text containing "REPLACE"
    QString signingPublicKeyPem;
    QString relayKey;  // 16 ASCII characters
    QString defaultSubscriptionSalt;
    QString connectivityCheckUrl;  // https, answers 204
    QString engineCheckUrl;        // plain http, answers 204
    QString addressEchoUrl;        // https, query format=json, answer key "ip"
    QString chatWebsiteId;
    QString chatLoaderUrl;
    QString extraCaFile;  // PEM of an extra CA trusted besides the system's; empty for none

    // The values compiled into this build.
    static BuildSettings compiled();
    // Whether this build accepts a developer-overrides file: Debug builds only.
    static bool developerOverridesEnabled();

    // Applies the overrides file's keys (the field names above) over this value. Unknown keys
    // and values of the wrong type are errors; nothing is applied then. Returns an error text,
    // empty on success. Never mentions a value in its error.
    QString applyOverridesFile(const QString& path);

    // The settings to run with: base, with the overrides file at overridesPath applied when
    // accepted. Whatever happens to a named file is said in one console line that never shows a
    // value: "[settings] developer overrides active: <file>" when applied, else why not (the
    // file is broken, or this build does not accept overrides); base stays as it is then. An
    // empty path is silent.
    static BuildSettings resolve(BuildSettings base, const QString& overridesPath,
                                 bool overridesAccepted);

    // resolve() of compiled() with the file named by VEYRA_DEV_OVERRIDES and this build's
    // acceptance, made on first use.
    static const BuildSettings& current();
    // Replaces what current() returns; for tests and tools.
    static void setCurrent(const BuildSettings& settings);
};

}  // namespace veyra
