#include "crypto/aes_cbc.h"
#include "crypto/aes_gcm.h"
#include "crypto/crypto_error.h"

#include <gtest/gtest.h>

namespace veyra {
namespace {

QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

struct GcmVector {
    const char* name;
    const char* key;
    const char* nonce;
    const char* plaintext;
    const char* ciphertextAndTag;
};

// The AES-256 cases of the published GCM test vectors (McGrew and Viega, cases 13 to 15).
const GcmVector kGcmVectors[] = {
    {"EmptyPlaintext", "0000000000000000000000000000000000000000000000000000000000000000",
     "000000000000000000000000", "", "530f8afbc74536b9a963b4f1c4cb738b"},
    {"OneZeroBlock", "0000000000000000000000000000000000000000000000000000000000000000",
     "000000000000000000000000", "00000000000000000000000000000000",
     "cea7403d4d606b6e074ec5d3baf39d18d0d1c8a799996bf0265b98b5d48ab919"},
    {"FourBlocks", "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308",
     "cafebabefacedbaddecaf888",
     "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
     "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255",
     "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
     "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad"
     "b094dac5d93471bdec1a502270e3cc6c"},
};

void PrintTo(const GcmVector& v, std::ostream* out) {
    *out << v.name;
}

class GcmKnownAnswer : public testing::TestWithParam<GcmVector> {};

TEST_P(GcmKnownAnswer, EncryptsAndDecryptsTheVector) {
    const GcmVector& v = GetParam();
    EXPECT_EQ(aes256GcmEncrypt(hex(v.key), hex(v.nonce), hex(v.plaintext)).toHex(),
              QByteArray(v.ciphertextAndTag));
    EXPECT_EQ(aes256GcmDecrypt(hex(v.key), hex(v.nonce), hex(v.ciphertextAndTag)).toHex(),
              QByteArray(v.plaintext));
}

INSTANTIATE_TEST_SUITE_P(Published, GcmKnownAnswer, testing::ValuesIn(kGcmVectors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AesGcm, RejectsAnyChangedByteAndBadSizes) {
    const GcmVector& v = kGcmVectors[2];
    const QByteArray key = hex(v.key);
    const QByteArray nonce = hex(v.nonce);
    const QByteArray sealed = hex(v.ciphertextAndTag);
    for (const qsizetype index : {qsizetype(0), sealed.size() - 17, sealed.size() - 1}) {
        QByteArray changed = sealed;
        changed[index] = static_cast<char>(changed[index] ^ 0x01);
        EXPECT_THROW(aes256GcmDecrypt(key, nonce, changed), CryptoError) << "byte " << index;
    }
    QByteArray otherNonce = nonce;
    otherNonce[0] = static_cast<char>(otherNonce[0] ^ 0x80);
    EXPECT_THROW(aes256GcmDecrypt(key, otherNonce, sealed), CryptoError);
    EXPECT_THROW(aes256GcmDecrypt(key, nonce, sealed.first(15)), CryptoError);
    EXPECT_THROW(aes256GcmDecrypt(key.first(16), nonce, sealed), CryptoError);
    EXPECT_THROW(aes256GcmEncrypt(key, nonce.first(8), QByteArray("x")), CryptoError);
}

struct CbcVector {
    const char* name;
    const char* plaintext;
    const char* ciphertext;
};

// Key and IV of NIST SP 800-38A F.2.1; the padded ciphertexts were computed independently.
constexpr char kCbcKey[] = "2b7e151628aed2a6abf7158809cf4f3c";
constexpr char kCbcIv[] = "000102030405060708090a0b0c0d0e0f";
const CbcVector kCbcVectors[] = {
    {"Empty", "", "c84af0b613435d5d9182801a9bd9320b"},
    {"ShortBlock", "68656c6c6f", "d8666ea8aad65cc08354b4bc43d4ff56"},
    // The first block is the NIST answer; a whole block of padding follows a full block.
    {"FullBlock", "6bc1bee22e409f96e93d7e117393172a",
     "7649abac8119b246cee98e9b12e9197d8964e0b149c10b7b682e6e39aaeb731c"},
};

void PrintTo(const CbcVector& v, std::ostream* out) {
    *out << v.name;
}

class CbcKnownAnswer : public testing::TestWithParam<CbcVector> {};

TEST_P(CbcKnownAnswer, EncryptsAndDecryptsWithPkcs7) {
    const CbcVector& v = GetParam();
    EXPECT_EQ(aes128CbcEncrypt(hex(kCbcKey), hex(kCbcIv), hex(v.plaintext)).toHex(),
              QByteArray(v.ciphertext));
    EXPECT_EQ(aes128CbcDecrypt(hex(kCbcKey), hex(kCbcIv), hex(v.ciphertext)).toHex(),
              QByteArray(v.plaintext));
}

INSTANTIATE_TEST_SUITE_P(Nist, CbcKnownAnswer, testing::ValuesIn(kCbcVectors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AesCbc, RejectsBadPaddingLengthAndSizes) {
    const QByteArray key = hex(kCbcKey);
    const QByteArray iv = hex(kCbcIv);
    QByteArray badPadding = hex("d8666ea8aad65cc08354b4bc43d4ff56");
    badPadding[15] = static_cast<char>(badPadding[15] ^ 0x55);
    EXPECT_THROW(aes128CbcDecrypt(key, iv, badPadding), CryptoError);
    EXPECT_THROW(aes128CbcDecrypt(key, iv, QByteArray(15, 'a')), CryptoError);
    EXPECT_THROW(aes128CbcDecrypt(key, iv, QByteArray()), CryptoError);
    EXPECT_THROW(aes128CbcEncrypt(key + key, iv, QByteArray("x")), CryptoError);
    EXPECT_THROW(aes128CbcEncrypt(key, iv.first(12), QByteArray("x")), CryptoError);
}

}  // namespace
}  // namespace veyra
