/*
 * Checks that parseEngineVersion reads the version from the first line of the version output, with
 * or without a leading "v", and returns nothing for other text or empty input. Also checks that
 * oldEngineWarning speaks only for a known version below 1.12, and that its text names both that
 * version and 1.12.
 */
#include "services/tunnel/engine_version.h"

#include <gtest/gtest.h>

namespace veyra {
namespace {

TEST(EngineVersionTest, ReadsTheFirstLineAndWarnsOnlyBelowTheOldestSupported) {
    EXPECT_EQ(parseEngineVersion(QStringLiteral("sing-box version 1.13.2\n\nEnvironment: go1.24")),
              QVersionNumber(1, 13, 2));
    EXPECT_EQ(parseEngineVersion(QStringLiteral("sing-box version v1.11.15")),
              QVersionNumber(1, 11, 15));
    EXPECT_FALSE(parseEngineVersion(QStringLiteral("Usage: sing-box [command]")));
    EXPECT_FALSE(parseEngineVersion(QString()));

    EXPECT_TRUE(oldEngineWarning(QVersionNumber(1, 12, 0)).isEmpty());
    EXPECT_TRUE(oldEngineWarning(QVersionNumber(1, 13)).isEmpty());
    EXPECT_TRUE(oldEngineWarning(std::nullopt).isEmpty()) << "unknown is not called old";
    const QString warning = oldEngineWarning(QVersionNumber(1, 11, 15));
    EXPECT_TRUE(warning.contains(QStringLiteral("1.11.15")));
    EXPECT_TRUE(warning.contains(QStringLiteral("1.12")));
}

}  // namespace
}  // namespace veyra
