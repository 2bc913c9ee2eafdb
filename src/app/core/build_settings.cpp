/*
 * Produces the process-wide BuildSettings. current() resolves the compiled values once, applying a
 * developer-overrides JSON file when the build accepts it, and caches the result in a
 * function-local slot that setCurrent() can replace. applyOverridesFile edits a copy and commits
 * it only after every key has passed, so a bad file leaves the settings untouched. resolve()
 * reports each outcome for a named file in one console line and always returns a usable value.
 */
#include "core/build_settings.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtGlobal>

#include <optional>

namespace veyra {

namespace {

std::optional<BuildSettings>& currentSlot() {
    // The slot starts empty; current() fills it on first use and setCurrent() overwrites it, after
    // which current() no longer reads the environment.
    static std::optional<BuildSettings> slot;
    return slot;
}

}  // namespace

QString BuildSettings::applyOverridesFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("cannot read the developer-overrides file");
    }
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        return QStringLiteral("the developer-overrides file is not a JSON object");
    }
    // All changes go to next and are copied back only at the end, so any early return leaves this
    // value as it was.
    BuildSettings next = *this;
    // A table mapping each key to a pointer-to-member lets one loop match and assign every string
    // field, instead of a branch per field.
    const struct {
        const char* key;
        QString BuildSettings::*field;
    } stringFields[] = {
        {"defaultPanelDomain", &BuildSettings::defaultPanelDomain},
        {"defaultSubscribeDomain", &BuildSettings::defaultSubscribeDomain},
        {"defaultRelayDomain", &BuildSettings::defaultRelayDomain},
        {"configKeyHex", &BuildSettings::configKeyHex},
        {"signingPublicKeyPem", &BuildSettings::signingPublicKeyPem},
        {"relayKey", &BuildSettings::relayKey},
        {"defaultSubscriptionSalt", &BuildSettings::defaultSubscriptionSalt},
        {"connectivityCheckUrl", &BuildSettings::connectivityCheckUrl},
        {"engineCheckUrl", &BuildSettings::engineCheckUrl},
        {"addressEchoUrl", &BuildSettings::addressEchoUrl},
        {"chatWebsiteId", &BuildSettings::chatWebsiteId},
        {"chatLoaderUrl", &BuildSettings::chatLoaderUrl},
        {"extraCaFile", &BuildSettings::extraCaFile},
    };
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = it.key();
        if (key == QLatin1String("configCandidates")) {
            // configCandidates is the only non-string key; it must hold exactly two strings, so a
            // three-entry list or one containing a number fails the whole file.
            const QJsonArray list = it.value().toArray();
            if (!it.value().isArray() || list.size() != 2 || !list[0].isString() ||
                !list[1].isString()) {
                return QStringLiteral("configCandidates must be a list of two strings");
            }
            next.configCandidates = {list[0].toString(), list[1].toString()};
            continue;
        }
        bool known = false;
        for (const auto& f : stringFields) {
            if (key == QLatin1String(f.key)) {
                if (!it.value().isString()) {
                    return key + QStringLiteral(" must be a string");
                }
                next.*(f.field) = it.value().toString();
                known = true;
                break;
            }
        }
        // An unknown key, a misspelt one included, rejects the whole file rather than being
        // skipped.
        if (!known) {
            return QStringLiteral("unknown developer-overrides key: ") + key;
        }
    }
    *this = next;
    return {};
}

BuildSettings BuildSettings::resolve(BuildSettings base, const QString& overridesPath,
                                     bool overridesAccepted) {
    if (overridesPath.isEmpty()) {
        return base;
    }
    if (!overridesAccepted) {
        qWarning().noquote() << QStringLiteral(
            "[settings] VEYRA_DEV_OVERRIDES ignored: this build does not accept developer "
            "overrides");
        return base;
    }
    // A failed file has not touched base, so base is returned unchanged after the warning.
    if (const QString error = base.applyOverridesFile(overridesPath); !error.isEmpty()) {
        qWarning().noquote() << QStringLiteral("[settings] ") + error;
        return base;
    }
    // Said every time: these settings can replace the keys and the trusted CA.
    qInfo().noquote() << QStringLiteral("[settings] developer overrides active: ") + overridesPath;
    return base;
}

const BuildSettings& BuildSettings::current() {
    auto& slot = currentSlot();
    if (!slot) {
        // The environment variable is read only on this first call.
        slot = resolve(compiled(), qEnvironmentVariable("VEYRA_DEV_OVERRIDES"),
                       developerOverridesEnabled());
    }
    return *slot;
}

void BuildSettings::setCurrent(const BuildSettings& settings) {
    currentSlot() = settings;
}

}  // namespace veyra
