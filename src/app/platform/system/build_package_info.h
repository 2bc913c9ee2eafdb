#pragma once

#include "platform/package_info.h"

namespace veyra {

// The package information this build was made with.
class BuildPackageInfo : public PackageInfoSource {
public:
    PackageInfo packageInfo() const override;
};

}  // namespace veyra
