/*
 * Parses a subcommand's arguments into positionals and "--name value" options, throwing UsageError
 * for anything outside the allowed shape. The accessors read the parsed options. The secret forms
 * also accept a "<name>-file" option and read the value from that file.
 */
#include "command_line.h"

#include "admin_error.h"
#include "admin_io.h"

namespace veyra::admin {

CommandLine::CommandLine(const QStringList& arguments, const QStringList& allowedOptions,
                         int minPositionals, int maxPositionals) {
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // A bare "--" is kept as a positional and does not end option parsing.
        if (!argument.startsWith(QLatin1String("--")) || argument == QLatin1String("--")) {
            m_positionals.append(argument);
            continue;
        }
        QString name = argument.mid(2);
        QString value;
        if (const qsizetype equals = name.indexOf(u'='); equals >= 0) {
            value = name.mid(equals + 1);
            name.truncate(equals);
        } else if (i + 1 < arguments.size()) {
            value = arguments.at(++i);
        } else {
            throw UsageError(QStringLiteral("选项 --%1 缺少值").arg(name));
        }
        // The name is checked only after its value has been taken, so a value never becomes a
        // positional. Each secret's "-file" form must itself be among the allowed options.
        if (!allowedOptions.contains(name)) {
            throw UsageError(QStringLiteral("未知选项 --%1").arg(name));
        }
        if (m_options.contains(name)) {
            throw UsageError(QStringLiteral("选项 --%1 重复").arg(name));
        }
        m_options.insert(name, value);
    }
    // The count limits are checked after every option has been read, so an option error is
    // reported first.
    if (m_positionals.size() < minPositionals) {
        throw UsageError(QStringLiteral("缺少参数"));
    }
    if (m_positionals.size() > maxPositionals) {
        // Not quoted: a stray argument may be a token or a key.
        throw UsageError(QStringLiteral("参数过多"));
    }
}

QString CommandLine::required(const QString& name) const {
    const auto it = m_options.constFind(name);
    // An option given with an empty value, such as "--name=", counts as missing.
    if (it == m_options.constEnd() || it->isEmpty()) {
        throw UsageError(QStringLiteral("缺少选项 --%1").arg(name));
    }
    return *it;
}

std::optional<QString> CommandLine::optional(const QString& name) const {
    const auto it = m_options.constFind(name);
    // Unlike required, an empty value is returned as it is.
    return it == m_options.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

std::optional<QString> CommandLine::optionalSecret(const QString& name) const {
    const QString fileOption = name + QStringLiteral("-file");
    const std::optional<QString> value = optional(name);
    const std::optional<QString> path = optional(fileOption);
    if (value && path) {
        throw UsageError(QStringLiteral("--%1 与 --%2 只能给一个").arg(name, fileOption));
    }
    if (path) {
        // The file is decoded as UTF-8 after one final line break is removed, so a key saved with
        // a trailing newline still matches.
        return QString::fromUtf8(withoutFinalLineBreak(readFile(*path)));
    }
    return value;
}

QString CommandLine::secret(const QString& name) const {
    std::optional<QString> value = optionalSecret(name);
    // An empty inline value and an empty file are both refused.
    if (!value || value->isEmpty()) {
        throw UsageError(QStringLiteral("缺少选项 --%1 或 --%1-file").arg(name));
    }
    return *std::move(value);
}

}  // namespace veyra::admin
