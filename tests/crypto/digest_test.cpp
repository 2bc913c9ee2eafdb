#include "crypto/digest.h"
#include "crypto/secure_random.h"

#include <gtest/gtest.h>

namespace veyra {
namespace {

struct DigestVector {
    QByteArray key;  // unused for plain SHA-256
    QByteArray data;
    const char* expected;
};

TEST(Sha256, MatchesPublishedDigests) {
    const DigestVector vectors[] = {
        {{}, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {{}, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {{},
         "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const auto& v : vectors) {
        EXPECT_EQ(sha256(v.data).toHex(), QByteArray(v.expected)) << v.data.constData();
    }
}

// RFC 4231 test cases 1, 2 and 6 (a key longer than the block), plus the empty key.
TEST(HmacSha256, MatchesRfc4231) {
    const DigestVector vectors[] = {
        {QByteArray(20, '\x0b'), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {QByteArray(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {{}, "", "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
    };
    for (const auto& v : vectors) {
        EXPECT_EQ(hmacSha256(v.key, v.data).toHex(), QByteArray(v.expected)) << v.data.constData();
    }
}

TEST(SecureRandom, GivesTheAskedLengthAndFreshBytes) {
    EXPECT_TRUE(secureRandomBytes(0).isEmpty());
    const QByteArray first = secureRandomBytes(32);
    const QByteArray second = secureRandomBytes(32);
    EXPECT_EQ(first.size(), 32);
    EXPECT_NE(first, second);
}

}  // namespace
}  // namespace veyra
