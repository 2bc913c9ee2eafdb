/*
 * Reports a fixed package identity, with the version text taken from the VEYRA_VERSION build
 * definition.
 */
#include "platform/system/build_package_info.h"

namespace veyra {

PackageInfo BuildPackageInfo::packageInfo() const {
    return PackageInfo{QStringLiteral("Veyra"), QStringLiteral("veyra"),
                       QStringLiteral(VEYRA_VERSION), QStringLiteral("1")};
}

}  // namespace veyra
