#include "core/graphemes.h"

#include <gtest/gtest.h>

namespace veyra {
namespace {

TEST(LeadingGraphemes, CutsBetweenUserPerceivedCharactersOnly) {
    const struct {
        QString text;
        int count;
        QString expected;
    } cases[] = {
        {QStringLiteral("香港 01"), 2, QStringLiteral("香港")},
        {QStringLiteral("a"), 2, QStringLiteral("a")},
        {QString(), 1, QString()},
        {QStringLiteral("abc"), 0, QString()},
        // A flag is two regional indicators, four UTF-16 units.
        {QStringLiteral("🇭🇰 Hong Kong"), 1, QStringLiteral("🇭🇰")},
        // An emoji outside the basic plane with a skin-tone modifier.
        {QStringLiteral("👍🏽ok"), 2, QStringLiteral("👍🏽o")},
        // A base letter with a combining accent stays whole.
        {QStringLiteral("e\u0301cole"), 1, QStringLiteral("e\u0301")},
        {QStringLiteral("😀"), 2, QStringLiteral("😀")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(leadingGraphemes(c.text, c.count), c.expected) << c.text.toStdString();
    }
}

}  // namespace
}  // namespace veyra
