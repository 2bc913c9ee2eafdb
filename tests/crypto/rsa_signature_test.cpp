#include "crypto/rsa_signature.h"
#include "crypto/crypto_error.h"
#include "crypto/openssl_handles.h"
#include "rsa_fixture_keys.h"

#include <openssl/pem.h>

#include <gtest/gtest.h>

namespace veyra {
namespace {

const QByteArray kMessage(test::kKnownMessage);

QByteArray knownSignature() {
    return QByteArray::fromHex(test::kKnownSignatureHex);
}

TEST(RsaSignature, VerifiesASignatureMadeByTheOpensslTool) {
    EXPECT_TRUE(rsaSha256Verify(test::kPublicKeyPem, kMessage, knownSignature()));
}

TEST(RsaSignature, SignsExactlyAsTheOpensslToolFromEitherPrivateKeyForm) {
    // PKCS#1 v1.5 signatures are deterministic, so equal bytes prove the same DigestInfo.
    EXPECT_EQ(rsaSha256Sign(test::kPkcs8PrivateKeyPem, kMessage).toHex(),
              QByteArray(test::kKnownSignatureHex));
    EXPECT_EQ(rsaSha256Sign(test::kTraditionalPrivateKeyPem, kMessage).toHex(),
              QByteArray(test::kKnownSignatureHex));
}

TEST(RsaSignature, RejectsTamperedSignaturesAndMessages) {
    const QByteArray signature = knownSignature();
    QByteArray flippedLast = signature;
    flippedLast[flippedLast.size() - 1] = static_cast<char>(flippedLast.back() ^ 0x01);
    QByteArray flippedFirst = signature;
    flippedFirst[0] = static_cast<char>(flippedFirst[0] ^ 0x80);
    const QByteArray cases[] = {
        flippedLast,
        flippedFirst,
        signature.first(signature.size() - 1),
        signature + '\0',
        QByteArray(),
        QByteArray(256, '\0'),
        QByteArray(256, '\xff'),  // larger than the modulus
    };
    for (const QByteArray& bad : cases) {
        EXPECT_FALSE(rsaSha256Verify(test::kPublicKeyPem, kMessage, bad)) << bad.size();
    }
    EXPECT_FALSE(rsaSha256Verify(test::kPublicKeyPem, kMessage + ' ', signature));
}

TEST(RsaSignature, GeneratedPairSignsAndVerifies) {
    const RsaKeyPair pair = generateRsaKeyPair();
    EXPECT_TRUE(pair.privateKeyPem.startsWith("-----BEGIN PRIVATE KEY-----"));
    EXPECT_TRUE(pair.publicKeyPem.startsWith("-----BEGIN PUBLIC KEY-----"));
    const QByteArray signature = rsaSha256Sign(pair.privateKeyPem, kMessage);
    EXPECT_EQ(signature.size(), 256);
    EXPECT_TRUE(rsaSha256Verify(pair.publicKeyPem, kMessage, signature));
    EXPECT_FALSE(rsaSha256Verify(test::kPublicKeyPem, kMessage, signature));
}

TEST(RsaSignature, RefusesKeysThatAreNotRsaInTheExpectedForm) {
    const QByteArray publicCases[] = {
        QByteArray(),
        QByteArray("not a key"),
        QByteArray(test::kPublicKeyPem).replace("MIIB", "MIIC"),  // damaged DER
        QByteArray(test::kEcPublicKeyPem),
        QByteArray(test::kPkcs8PrivateKeyPem),  // a private key is not a public key block
    };
    for (const QByteArray& pem : publicCases) {
        EXPECT_THROW(rsaSha256Verify(pem, kMessage, knownSignature()), CryptoError)
            << pem.left(40).constData();
    }
    EXPECT_THROW(rsaSha256Sign(test::kPublicKeyPem, kMessage), CryptoError);
    EXPECT_THROW(rsaSha256Sign(QByteArray("garbage"), kMessage), CryptoError);
}

TEST(RsaSignature, RefusesAnEncryptedPrivateKeyWithoutAskingForAPassPhrase) {
    openssl::Bio in(BIO_new_mem_buf(test::kPkcs8PrivateKeyPem, -1));
    openssl::Key key(PEM_read_bio_PrivateKey(in.get(), nullptr, nullptr, nullptr));
    ASSERT_TRUE(key);
    openssl::Bio out(BIO_new(BIO_s_mem()));
    char passphrase[] = "pass phrase";
    ASSERT_EQ(
        PEM_write_bio_PKCS8PrivateKey(out.get(), key.get(), EVP_aes_256_cbc(), passphrase,
                                      static_cast<int>(sizeof passphrase - 1), nullptr, nullptr),
        1);
    char* data = nullptr;
    const long size = BIO_get_mem_data(out.get(), &data);
    const QByteArray encrypted(data, static_cast<qsizetype>(size));
    ASSERT_TRUE(encrypted.contains("ENCRYPTED"));
    EXPECT_THROW(rsaSha256Sign(encrypted, kMessage), CryptoError);
}

}  // namespace
}  // namespace veyra
