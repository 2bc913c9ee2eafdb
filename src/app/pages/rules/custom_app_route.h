#pragma once

#include "providers/app_route.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace veyra {

// The pieces of a typed domain list: split at every run of commas and white space (line breaks
// included), trimmed, empty pieces dropped; order and case kept, duplicates too.
QStringList splitDomainText(const QString& text);

// What the custom-application dialog's fields make.
struct CustomAppInput {
    QString name;
    QString domainText;
    quint32 color = 0;  // ARGB
    QString action;
    qint64 nowMs = 0;  // creation time, milliseconds since the epoch
};

// The route, or none when the trimmed name is empty or no domain is given.
std::optional<AppRoute> buildCustomRoute(const CustomAppInput& input);

// The domains the engine could not use ("*.example.com", "a b"), in order.
QStringList invalidDomains(const QStringList& domains);

}  // namespace veyra
