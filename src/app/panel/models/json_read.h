#pragma once

#include "core/json.h"
#include "panel/models/panel_format_error.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace veyra {

// Typed reads of one JSON object that a record is built from. A key that is absent or null
// counts as not given; a key of the wrong type throws PanelFormatError naming the record and
// the key. Integers may be written as integral reals (1.0); other reals and texts are refused.
class JsonRead {
public:
    // record names the object in messages, e.g. "UserInfo" or "Ticket.message".
    // Throws when json is not an object.
    JsonRead(const Json& json, QString record);
    JsonRead(Json&& json, QString record) = delete;  // reads in place: keep the object alive

    const Json& json() const { return m_json; }
    const QString& record() const { return m_record; }

    // The value under key, or nullptr when it is absent or null.
    const Json* find(const char* key) const;
    bool has(const char* key) const { return find(key) != nullptr; }

    qint64 readInt(const char* key) const;  // required
    qint64 readInt(const char* key, qint64 fallback) const;
    std::optional<qint64> readOptionalInt(const char* key) const;

    double readNumber(const char* key, double fallback) const;

    QString readString(const char* key) const;  // required
    QString readString(const char* key, const QString& fallback) const;
    std::optional<QString> readOptionalString(const char* key) const;

    bool readBool(const char* key, bool fallback) const;
    // A boolean written as an integer: true only for 1; absent or null is false.
    bool readFlag(const char* key) const;

    QStringList readStringList(const char* key) const;  // absent → empty

    // nullptr when absent or null; a value of another kind throws.
    const Json* readOptionalObject(const char* key) const;
    const Json* readOptionalArray(const char* key) const;

    // For keys that are type-checked when present but not kept.
    void checkInt(const char* key) const { readOptionalInt(key); }
    void checkNumber(const char* key) const { readNumber(key, 0); }
    void checkString(const char* key) const { readOptionalString(key); }
    void checkBool(const char* key) const { readBool(key, false); }

    PanelFormatError error(const char* key, const QString& problem) const;

    // Shared with readers of values outside an object (list elements, node maps).
    static std::optional<qint64> integerValue(const Json& value);
    static QString expectedInteger();
    static QString expectedString();
    static QString expectedObject();

private:
    const Json& m_json;
    QString m_record;
};

// The writing counterpart for optional integers: the number, or null.
Json toJsonOrNull(const std::optional<qint64>& value);

// Builds the PanelFormatError message for a path such as "UserInfo.email".
PanelFormatError panelFormatError(const QString& path, const QString& problem);

}  // namespace veyra
