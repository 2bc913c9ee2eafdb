#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace veyra::admin {

// The arguments of one command: "--name VALUE" (or "--name=VALUE") options and positionals.
//
// A secret (a key, a salt, the control secret, an account's uuid) can also come from a file,
// "--name-file PATH", so that it does not show in the process list; see secret().
class CommandLine {
public:
    // Throws UsageError for an option outside allowedOptions, an option without a value, a
    // repeated option, or a number of positionals outside [minPositionals, maxPositionals].
    CommandLine(const QStringList& arguments, const QStringList& allowedOptions, int minPositionals,
                int maxPositionals);

    // The value of a required option; throws UsageError when it was not given.
    QString required(const QString& name) const;
    // The value of an optional option; absent when it was not given.
    std::optional<QString> optional(const QString& name) const;
    // A secret given as "--name VALUE" or as "--name-file PATH" (the file's text without one
    // final line break); absent when neither was given. Throws UsageError when both were, and
    // AppError naming the path when the file cannot be read. allowedOptions must list both.
    std::optional<QString> optionalSecret(const QString& name) const;
    // The same, required: throws UsageError naming both forms when neither was given.
    QString secret(const QString& name) const;
    const QStringList& positionals() const { return m_positionals; }

private:
    QMap<QString, QString> m_options;
    QStringList m_positionals;
};

}  // namespace veyra::admin
