#include "command_line.h"

#include "admin_error.h"

namespace veyra::admin {

CommandLine::CommandLine(const QStringList& arguments, const QStringList& allowedOptions,
                         int minPositionals, int maxPositionals) {
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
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
        if (!allowedOptions.contains(name)) {
            throw UsageError(QStringLiteral("未知选项 --%1").arg(name));
        }
        if (m_options.contains(name)) {
            throw UsageError(QStringLiteral("选项 --%1 重复").arg(name));
        }
        m_options.insert(name, value);
    }
    if (m_positionals.size() < minPositionals) {
        throw UsageError(QStringLiteral("缺少参数"));
    }
    if (m_positionals.size() > maxPositionals) {
        throw UsageError(QStringLiteral("多余的参数：%1").arg(m_positionals.at(maxPositionals)));
    }
}

QString CommandLine::required(const QString& name) const {
    const auto it = m_options.constFind(name);
    if (it == m_options.constEnd() || it->isEmpty()) {
        throw UsageError(QStringLiteral("缺少选项 --%1").arg(name));
    }
    return *it;
}

std::optional<QString> CommandLine::optional(const QString& name) const {
    const auto it = m_options.constFind(name);
    return it == m_options.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

}  // namespace veyra::admin
