#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace veyra {

// File chooser dialogs. Each completes with the chosen path, or nothing when cancelled.
// Filters are name filters such as "JSON (*.json)".
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual QCoro::Task<std::optional<QString>> openFile(QString title, QStringList filters) = 0;
    virtual QCoro::Task<std::optional<QString>> saveFile(QString title, QString suggestedName,
                                                         QStringList filters) = 0;
};

}  // namespace veyra
