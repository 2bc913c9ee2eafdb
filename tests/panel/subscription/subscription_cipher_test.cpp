/*
 * Tests subscription_cipher. deriveKey makes an AES-128 key from a salt and an email, encrypt
 * gives Base64 text of an IV followed by CBC ciphertext, and decrypt reverses that into UTF-8 text
 * or throws SubscriptionError with a message. messageOf runs an action and returns the message it
 * throws, failing the test if nothing is thrown. bodyOfSingleBlock assembles a body by hand so
 * decrypt's padding handling can be driven with plaintext chosen byte by byte.
 */
#include "panel/subscription/subscription_cipher.h"
#include "crypto/aes_cbc.h"
#include "panel/subscription/subscription_error.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace veyra {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

const QString kSalt = QStringLiteral("salt-0123");
const QString kEmail = QStringLiteral("user@example.com");

std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const SubscriptionError& error) {
        return error.message().toStdString();
    }
    ADD_FAILURE() << "no SubscriptionError";
    return {};
}

// A body whose only block decrypts to exactly block (no padding block after it), so the
// padding rule sees block's own last byte.
QString bodyOfSingleBlock(const QByteArray& block) {
    const QByteArray iv(16, '\x42');
    // Encrypting 16 bytes with padding yields two blocks. Keeping only the first drops the padding
    // block, and under CBC the first block decrypts on its own, so decrypt sees exactly the given
    // bytes.
    const QByteArray firstBlock =
        aes128CbcEncrypt(subscription_cipher::deriveKey(kSalt, kEmail), iv, block).left(16);
    QByteArray body = iv;
    body += firstBlock;
    return QString::fromLatin1(body.toBase64());
}

TEST(SubscriptionCipherTest, KeyIsHmacOfTheLowerCasedEmailCutTo16Bytes) {
    // openssl dgst -sha256 -mac HMAC -macopt key:salt-0123 of "user@example.com".
    const QByteArray expected = QByteArray::fromHex("1d342c2528e8dd9d642db9c4c9186246");
    EXPECT_EQ(subscription_cipher::deriveKey(kSalt, kEmail), expected);
    // A mixed-case email must give the same key, so lower-casing happens before the HMAC.
    EXPECT_EQ(subscription_cipher::deriveKey(kSalt, QStringLiteral("User@Example.COM")), expected);
}

TEST(SubscriptionCipherTest, RoundTripsAndIgnoresTheEmailsCase) {
    const QString document = QStringLiteral("proxies:\n  - name: \"香港 01\"\n");
    // The document holds non-ASCII text and encrypt gets a partly upper-cased email, so the round
    // trip covers both UTF-8 encoding and email case.
    const QByteArray body =
        subscription_cipher::encrypt(document, QStringLiteral("USER@example.com"), kSalt);

    EXPECT_EQ(subscription_cipher::decrypt(QString::fromLatin1(body), kEmail, kSalt), document);
}

TEST(SubscriptionCipherTest, AcceptsUrlSafeUnpaddedBodiesWithSurroundingWhiteSpace) {
    // Long enough that the Base64 holds "+" and "/" (and so "-" and "_") all but surely.
    const QString document = QStringLiteral("proxies: []\n").repeated(40);
    QString body = QString::fromLatin1(subscription_cipher::encrypt(document, kEmail, kSalt));
    // Switching to the URL-safe alphabet and stripping "=" exercises both forms decrypt accepts.
    // Surrounding newlines and spaces are then trimmed, while white space inside the body is
    // refused (see the malformed cases).
    body.replace(u'+', u'-').replace(u'/', u'_').remove(u'=');

    EXPECT_EQ(subscription_cipher::decrypt(u"\n  " + body + u"\r\n", kEmail, kSalt), document);
}

TEST(SubscriptionCipherTest, ADifferentEmailNeverYieldsTheDocument) {
    const QString document = QStringLiteral("proxies:\n  - {name: a, type: ss}\n");
    const QString body = QString::fromLatin1(subscription_cipher::encrypt(document, kEmail, kSalt));

    // Garbage or a UTF-8 failure, depending on what the wrong key makes of the bytes.
    try {
        EXPECT_NE(subscription_cipher::decrypt(body, QStringLiteral("other@example.com"), kSalt),
                  document);
    } catch (const SubscriptionError& error) {
        EXPECT_THAT(error.message().toStdString(), StartsWith("订阅解密失败"));
    }
}

TEST(SubscriptionCipherTest, RejectsMalformedBodies) {
    const QByteArray sixteen(16, 'a');
    const QByteArray seventeen(17, 'a');
    struct Case {
        const char* label;
        QString body;
        const char* message;
    };
    // Sixteen bytes are only an IV with no ciphertext and get the exact format message. Seventeen
    // leave a partial block. The rest fail Base64 decoding: an inner space, stray symbols and a
    // non-ASCII character.
    const Case cases[] = {
        {"too short", QString::fromLatin1(sixteen.toBase64()), "订阅数据格式错误"},
        {"partial block", QString::fromLatin1(seventeen.toBase64()), "订阅解密失败："},
        {"white space inside", QStringLiteral("YWJj ZGVm"), "订阅解密失败："},
        {"not Base64", QStringLiteral("%%%%"), "订阅解密失败："},
        {"non-ASCII", QStringLiteral("YWJjZGVm密"), "订阅解密失败："},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string message =
            messageOf([&] { subscription_cipher::decrypt(c.body, kEmail, kSalt); });
        // Only the format case is matched exactly; the others are matched by prefix because they
        // carry a detail after the colon.
        if (std::string_view(c.message) == "订阅数据格式错误") {
            EXPECT_EQ(message, c.message);
        } else {
            EXPECT_THAT(message, StartsWith(c.message));
        }
    }
}

TEST(SubscriptionCipherTest, RemovesPaddingLenientlyAndDecodesStrictUtf8) {
    struct Case {
        const char* label;
        QByteArray block;  // exactly 16 bytes: the whole plaintext before unpadding
        std::optional<QString> expected;
    };
    // Unpadding reads only the last byte. A value from 1 to 16 drops that many bytes without
    // checking the others, so 3 leaves "hello world!\x07" and 16 leaves nothing; a larger value
    // such as 'p' keeps the block whole. The last case ends in 2, which drops "\x01\x02" and
    // leaves 0xff 0xfe in the text, so the strict UTF-8 decode fails.
    const Case cases[] = {
        {"last byte 3 drops three, others unchecked", QByteArray("hello world!\x07\x07\x07\x03"),
         QStringLiteral("hello world!\x07")},
        {"last byte 16 drops the block", QByteArray(16, '\x10'), QString()},
        {"last byte above 16 keeps all", QByteArray("abcdefghijklmnop"),
         QStringLiteral("abcdefghijklmnop")},
        {"invalid UTF-8 fails",
         QByteArray("abc\xff\xfe"
                    "defghijk\x01\x01\x02"),
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Guards the table, since bodyOfSingleBlock relies on exactly one block.
        ASSERT_EQ(c.block.size(), 16);
        const QString body = bodyOfSingleBlock(c.block);
        if (c.expected) {
            EXPECT_EQ(subscription_cipher::decrypt(body, kEmail, kSalt), *c.expected);
        } else {
            EXPECT_THAT(messageOf([&] { subscription_cipher::decrypt(body, kEmail, kSalt); }),
                        HasSubstr("UTF-8"));
        }
    }
}

}  // namespace
}  // namespace veyra
