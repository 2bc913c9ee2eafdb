#include "crypto/hex.h"
#include "crypto/crypto_error.h"

#include <gtest/gtest.h>

namespace veyra {
namespace {

TEST(HexToBytes, DecodesPairsInEitherCase) {
    const struct {
        const char* text;
        QByteArray bytes;
    } cases[] = {
        {"", QByteArray()},
        {"00ff", QByteArray("\x00\xff", 2)},
        {"DeadBEEF", QByteArray("\xde\xad\xbe\xef")},
        {"0a1B2c", QByteArray("\x0a\x1b\x2c")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hexToBytes(QString::fromLatin1(c.text)), c.bytes) << c.text;
        EXPECT_EQ(hexToBytes(QByteArrayView(c.text)), c.bytes) << c.text;
    }
}

TEST(HexToBytes, RejectsOddLengthsAndForeignCharacters) {
    const QString cases[] = {
        QStringLiteral("a"),    QStringLiteral("abc"),  QStringLiteral("0g"),
        QStringLiteral("g0"),   QStringLiteral("00 1"), QStringLiteral(" 001"),
        QStringLiteral("+f"),   QStringLiteral("-1"),   QStringLiteral("0x"),
        QStringLiteral("ａｂ"),  // full-width letters
        QStringLiteral("ab\n"),
    };
    for (const QString& text : cases) {
        EXPECT_THROW(hexToBytes(QStringView(text)), CryptoError) << text.toStdString();
        const QByteArray utf8 = text.toUtf8();
        EXPECT_THROW(hexToBytes(QByteArrayView(utf8)), CryptoError) << text.toStdString();
    }
}

TEST(HexToBytes, ErrorNamesThePositionNotTheText) {
    try {
        hexToBytes(QStringView(u"00secret"));
        FAIL() << "no error";
    } catch (const CryptoError& error) {
        EXPECT_TRUE(error.message().contains(u'3'));
        EXPECT_FALSE(error.message().contains(QLatin1String("secret")));
    }
}

TEST(HexEncoding, WritesLowercaseHexAndPaddedBase64) {
    EXPECT_EQ(bytesToHex(QByteArray("\x00\xab\xff", 3)), QStringLiteral("00abff"));
    EXPECT_EQ(bytesToBase64(QByteArray("ab")), QStringLiteral("YWI="));
    EXPECT_EQ(hexToBytes(QStringView(bytesToHex(QByteArray("\x01\x7f\x80", 3)))),
              QByteArray("\x01\x7f\x80", 3));
}

}  // namespace
}  // namespace veyra
