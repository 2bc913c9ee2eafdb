#pragma once

#include "providers/app_route.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace veyra {

// A built-in application the rules screen offers to route.
struct AppPreset {
    QString id;
    QString name;
    QString iconLetter;
    quint32 color = 0;  // ARGB
    QStringList domains;
    std::optional<QString> packageName;

    // An enabled "proxy" route with this preset's id, name, letter, colour and domains.
    AppRoute toRoute() const;
};

// The presets in the order the screen lists them.
const QList<AppPreset>& appPresets();

// Circle colours for applications added by hand, used in turn.
const QList<quint32>& customAppPalette();

}  // namespace veyra
