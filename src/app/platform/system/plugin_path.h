#pragma once

#include <QString>

namespace veyra {

// Where the app's plugin module fileName is: in directory when it is not empty, else in the
// directory named by VEYRA_PLUGIN_DIR when that is set, else in
// <application dir>/../lib/veyra/plugins.
QString pluginModulePath(const QString& directory, const QString& fileName);

}  // namespace veyra
