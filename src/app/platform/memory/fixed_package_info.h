#pragma once

#include "platform/package_info.h"

namespace veyra {

// Package information given by the test; by default what a release build reports.
class FixedPackageInfo : public PackageInfoSource {
public:
    FixedPackageInfo();
    explicit FixedPackageInfo(PackageInfo info);

    PackageInfo packageInfo() const override;

    void setPackageInfo(PackageInfo info) { m_info = std::move(info); }
    void setFailing(bool failing) { m_failing = failing; }

private:
    PackageInfo m_info;
    bool m_failing = false;
};

}  // namespace veyra
