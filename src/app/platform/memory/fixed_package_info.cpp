/*
 * Test double that returns a stored PackageInfo, by default the fixed values given by the
 * delegating constructor. While failing is set, packageInfo() throws AppError instead.
 */
#include "platform/memory/fixed_package_info.h"

#include "core/error.h"

namespace veyra {

FixedPackageInfo::FixedPackageInfo()
    : FixedPackageInfo(PackageInfo{QStringLiteral("Veyra"), QStringLiteral("veyra"),
                                   QStringLiteral("1.0.0"), QStringLiteral("1")}) {}

FixedPackageInfo::FixedPackageInfo(PackageInfo info) : m_info(std::move(info)) {}

PackageInfo FixedPackageInfo::packageInfo() const {
    if (m_failing) {
        throw AppError(QStringLiteral("无法读取应用信息"));
    }
    return m_info;
}

}  // namespace veyra
