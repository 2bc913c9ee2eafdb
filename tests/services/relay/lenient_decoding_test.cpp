/*
 * Tests the lenient decoders: a Base64 reader that takes either alphabet, with or without padding,
 * yet throws CryptoError on anything standard Base64 rejects, and an AES-128-CBC decryptor that
 * strips padding by its last byte alone. Ciphertexts come from aes128CbcEncrypt cut back to the
 * plaintext's own blocks, so each case controls the exact final block the decryptor sees.
 * removeLenientPadding is also checked directly on inputs shorter than a block.
 */
#include "crypto/lenient_decoding.h"
#include "crypto/aes_cbc.h"
#include "crypto/crypto_error.h"

#include <QList>

#include <gtest/gtest.h>

namespace veyra {
namespace {

using namespace Qt::StringLiterals;

TEST(LenientBase64, AcceptsEitherAlphabetWithOrWithoutPadding) {
    const QByteArray bytes("\xfb\xff\xfe\x01", 4);  // standard "+//+AQ==", URL-safe "-__-AQ=="
    // Mixed alphabets in one token ("+/_-") and a single "=" where two would be standard must
    // still decode, so the alphabet is not chosen once per input.
    for (const QByteArray& text : {QByteArray("+//+AQ=="), QByteArray("-__-AQ=="),
                                   QByteArray("-__-AQ"), QByteArray("+/_-AQ=")}) {
        SCOPED_TRACE(text.constData());
        // The byte-view and QString overloads must agree on every token.
        EXPECT_EQ(decodeLenientBase64(QByteArrayView(text)), bytes);
        EXPECT_EQ(decodeLenientBase64(QString::fromLatin1(text)), bytes);
    }
    // Empty input decodes to empty bytes rather than throwing.
    EXPECT_EQ(decodeLenientBase64(QByteArrayView("")), QByteArray());
}

TEST(LenientBase64, RefusesWhatStandardBase64Refuses) {
    // Padding in the middle, a lone character, inner and leading spaces, a trailing newline, a
    // character from neither alphabet and too much padding are all refused; leniency covers only
    // the alphabet and omitted padding.
    for (const char* text : {"QQ==QQ==", "Q", "QQ Q", " QQ==", "QQ==\n", "QQ*=", "QQ===="}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodeLenientBase64(QByteArrayView(text)), CryptoError);
    }
    // A character outside Latin-1 in the QString overload is refused with CryptoError as well.
    EXPECT_THROW(decodeLenientBase64(u"QQé="_s), CryptoError);
}

// Ciphertext of exactly these plaintext blocks: CBC output does not depend on later blocks, so
// the padding block a normal encryption appends can simply be cut off.
QByteArray encryptBlocks(const QByteArray& key, const QByteArray& iv, const QByteArray& blocks) {
    // For example, 32 bytes of plaintext encrypt to 48 because a whole padding block is appended;
    // left(32) keeps exactly the two blocks that belong to the plaintext.
    return aes128CbcEncrypt(key, iv, blocks).left(blocks.size());
}

TEST(LenientCbc, UnpadsByTheLastByteOnly) {
    const QByteArray key = "0123456789abcdef";
    const QByteArray iv = "fedcba9876543210";
    struct Case {
        const char* name;
        QByteArray plaintext;
        QByteArray expected;
    };
    // A last byte n from 1 to 16 removes n bytes whatever precedes it, so "others unchecked" ends
    // 00 00 00 04 and still loses four bytes; a last byte of 0x20 (space) or 0 leaves the block
    // whole.
    const QList<Case> cases{
        {"proper padding", QByteArray("{\"a\":1}") + QByteArray(9, '\x09'), "{\"a\":1}"},
        {"only the last byte counts", QByteArray("{\"a\":1}xyzw") + QByteArray(5, '\x05'),
         "{\"a\":1}xyzw"},
        {"others unchecked", QByteArray("0123456789ab") + QByteArray("\x00\x00\x00\x04", 4),
         "0123456789ab"},
        {"a whole block", QByteArray("0123456789abcdef") + QByteArray(16, '\x10'),
         "0123456789abcdef"},
        {"last byte above 16 keeps all", QByteArray("{\"a\":1}         "), "{\"a\":1}         "},
        {"last byte zero keeps all", QByteArray("0123456789abcde") + QByteArray(1, '\0'),
         QByteArray("0123456789abcde") + QByteArray(1, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // encryptBlocks trims padding but adds none, so every plaintext must already be whole
        // 16-byte blocks.
        ASSERT_EQ(c.plaintext.size() % 16, 0);
        EXPECT_EQ(aes128CbcDecryptLenient(key, iv, encryptBlocks(key, iv, c.plaintext)),
                  c.expected);
    }
}

TEST(LenientCbc, RefusesBadSizes) {
    const QByteArray key = "0123456789abcdef";
    // Ciphertext must be a non-zero multiple of 16 bytes, and key and IV exactly 16 bytes; each
    // violation throws.
    EXPECT_THROW(aes128CbcDecryptLenient(key, key, QByteArray(15, 'x')), CryptoError);
    EXPECT_THROW(aes128CbcDecryptLenient(key, key, QByteArray()), CryptoError);
    EXPECT_THROW(aes128CbcDecryptLenient(key.left(15), key, QByteArray(16, 'x')), CryptoError);
    EXPECT_THROW(aes128CbcDecryptLenient(key, key.left(8), QByteArray(16, 'x')), CryptoError);
}

TEST(LenientCbc, PaddingRuleOnShortInputs) {
    // Empty stays empty, a lone 0x01 removes itself, and "ab\x05" keeps all three bytes since 5
    // exceeds its length.
    EXPECT_EQ(removeLenientPadding(QByteArray()), QByteArray());
    EXPECT_EQ(removeLenientPadding(QByteArray("\x01", 1)), QByteArray());
    EXPECT_EQ(removeLenientPadding(QByteArray("ab\x05", 3)), QByteArray("ab\x05", 3));
}

}  // namespace
}  // namespace veyra
