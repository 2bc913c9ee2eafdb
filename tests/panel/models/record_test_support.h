#pragma once

#include "core/json.h"
#include "panel/models/panel_format_error.h"

#include <QString>

#include <gtest/gtest.h>

#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace veyra::test {

inline Json json(const char* text) {
    return Json::parse(text);
}

// The message of the PanelFormatError that build throws; empty when it throws none.
template <typename Build>
QString formatErrorOf(Build&& build) {
    try {
        build();
    } catch (const PanelFormatError& error) {
        return error.message();
    }
    return {};
}

inline QString formatMessage(const char* pathAndProblem) {
    return QStringLiteral("面板数据格式错误：") + QString::fromUtf8(pathAndProblem);
}

}  // namespace veyra::test
