#pragma once

#include <QString>
#include <QVersionNumber>

#include <optional>

namespace veyra {

// The oldest engine whose configuration format this app writes.
inline const QVersionNumber kOldestSupportedEngine{1, 12};

// The version in the first line of `sing-box version` ("sing-box version 1.13.2"); nothing when
// the line does not have one.
std::optional<QVersionNumber> parseEngineVersion(const QString& output);

// A line for the error details when the engine failed and is older than the app supports; empty
// otherwise.
QString oldEngineWarning(const std::optional<QVersionNumber>& version);

}  // namespace veyra
