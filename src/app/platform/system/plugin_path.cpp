/*
 * Appends fileName with a '/' to the first non-empty directory source, so an empty
 * VEYRA_PLUGIN_DIR counts as unset.
 */
#include "platform/system/plugin_path.h"

#include <QCoreApplication>

namespace veyra {

QString pluginModulePath(const QString& directory, const QString& fileName) {
    QString chosen = directory;
    if (chosen.isEmpty()) {
        chosen = qEnvironmentVariable("VEYRA_PLUGIN_DIR");
    }
    if (chosen.isEmpty()) {
        chosen = QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/veyra/plugins");
    }
    return chosen + u'/' + fileName;
}

}  // namespace veyra
