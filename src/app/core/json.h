#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

namespace veyra {

// Ordered JSON everywhere: key order and the integer/real distinction survive a round trip.
using Json = nlohmann::ordered_json;

inline QString toQString(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string toStdString(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

}  // namespace veyra
