/*
 * Checks the pure top-up helpers. These filter what is typed, parse the amount into whole fen
 * within the allowed range, produce the button and preset chip labels, and decide from two
 * balances whether a top-up was credited.
 */
#include <QLocale>

#include <gtest/gtest.h>

#include "pages/account/topup_amount.h"

namespace veyra {
namespace {

// Keeps up to four whole digits and two decimals, and stops at the first character that is not an
// ASCII digit or the single dot. A leading space, a minus sign or non-ASCII digits therefore keep
// nothing.
TEST(TopupInput, KeepsTheLongestLeadingAmountOfAsciiDigits) {
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"12345", "1234"}, {"12.345", "12.34"}, {"0.5", "0.5"}, {"9999.01", "9999.01"},
        {"12a3", "12"},    {".5", ".5"},        {"1..2", "1."}, {"-3", ""},
        {"1,5", "1"},      {"1e3", "1"},        {" 12", ""},    {"１２", ""},  // full-width digits
        {"٣٤", ""},  // Arabic-Indic digits
        {"12٣", "12"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(filterTopupInput(QString::fromUtf8(c.typed)), QString::fromUtf8(c.kept))
            << c.typed;
    }
}

// Amounts must lie between 1 and 9999 yuan with at most two decimals. Surrounding spaces are
// trimmed and a trailing dot is accepted, so "12." is 1200 fen. 0.99 and 0.29 fall below the
// minimum, and 10000 is above the maximum.
TEST(TopupAmount, IsReadInWholeFenFromOneToNineThousandNineHundredNinetyNineYuan) {
    const struct {
        const char* text;
        std::optional<qint64> fen;
    } cases[] = {
        {"9999", 999900},
        {"9999.01", std::nullopt},
        {"0.5", std::nullopt},
        {"1", 100},
        {"0.99", std::nullopt},
        {"1.5", 150},
        {"12.34", 1234},
        {" 20 ", 2000},
        {"12.", 1200},
        {"", std::nullopt},
        {".", std::nullopt},
        {"10000", std::nullopt},
        {"1,5", std::nullopt},
        {"１２", std::nullopt},
        {"12.345", std::nullopt},
        {"0.29", std::nullopt},
        {"19.99", 1999},  // 19.99 * 100 is 1998.999… in binary
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseTopupAmountFen(QString::fromUtf8(c.text)), c.fen) << c.text;
    }
}

// Under a German default locale, "," would be the decimal mark. The parser still reads only "." as
// decimal, and "1.000" fails because it has three decimals.
TEST(TopupAmount, DoesNotFollowTheUsersLocale) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));  // "," is the decimal mark
    EXPECT_EQ(parseTopupAmountFen(QStringLiteral("12.5")), 1250);
    EXPECT_EQ(parseTopupAmountFen(QStringLiteral("12,5")), std::nullopt);
    EXPECT_EQ(parseTopupAmountFen(QStringLiteral("1.000")), std::nullopt);
    QLocale::setDefault(saved);
}

// With no amount, the button has no price. Preset chips show whole yuan without decimals.
TEST(TopupAmount, ButtonAndChipTexts) {
    EXPECT_EQ(topupButtonText(std::nullopt), QStringLiteral("确认充值"));
    EXPECT_EQ(topupButtonText(1234), QStringLiteral("确认充值 ¥12.34"));
    QStringList chips;
    for (const qint64 fen : topupPresetsFen()) {
        chips.append(presetChipLabel(fen));
    }
    EXPECT_EQ(chips,
              (QStringList{QStringLiteral("¥6"), QStringLiteral("¥20"), QStringLiteral("¥68"),
                           QStringLiteral("¥99"), QStringLiteral("¥200")}));
}

// Both balances must be known, and the new one must be strictly higher.
TEST(TopupCredited, OnlyAHigherBalanceCounts) {
    EXPECT_TRUE(topupCredited(1000, 2000));
    EXPECT_FALSE(topupCredited(1000, 1000));
    EXPECT_FALSE(topupCredited(1000, 900));
    EXPECT_FALSE(topupCredited(std::nullopt, 2000));
    EXPECT_FALSE(topupCredited(1000, std::nullopt));
}

}  // namespace
}  // namespace veyra
