#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace standin {

// Why the engine refuses a document. Shape errors stop decoding at once; the others are found
// while the engine starts its parts, after the whole document decoded.
struct ConfigRejection {
    enum class Stage { Decode, Start };
    Stage stage;
    QString reason;
};

// Typed, strict reads of one object of the document, with its path for error texts.
class JsonFields {
public:
    JsonFields(QJsonObject object, QString path);

    const QString& path() const { return m_path; }
    QString pathOf(const QString& key) const;
    bool has(const char* key) const;
    bool isString(const char* key) const;

    // Every key must be one of these, as the engine decodes with unknown fields disallowed.
    void allowOnly(std::initializer_list<const char*> keys) const;

    QString string(const char* key, const QString& fallback = {}) const;
    qint64 integer(const char* key, qint64 minimum, qint64 maximum, qint64 fallback = 0) const;
    bool boolean(const char* key, bool fallback = false) const;
    // A list of strings; a single string counts as a list of one, as the engine accepts.
    QStringList stringList(const char* key) const;
    JsonFields object(const char* key) const;
    QJsonArray array(const char* key) const;

    [[noreturn]] void reject(const QString& key, const QString& message) const;

private:
    QJsonValue value(const char* key) const;
    [[noreturn]] void rejectType(const char* key, const char* goType) const;

    QJsonObject m_object;
    QString m_path;
};

}  // namespace standin
