#include "net/chain_trust.h"
#include "support/test_ca.h"

#include <gtest/gtest.h>

namespace veyra {
namespace {

struct ChainCase {
    const char* name;
    QList<QSslCertificate> chain;
    QString host;
    QList<QSslCertificate> authorities;
    bool trusted;
};

QList<QSslCertificate> serverChain(const TestCa& ca) {
    return {ca.serverCertificate()};
}

std::vector<ChainCase> chainCases() {
    const TestCa& shared = TestCa::shared();
    const TestCa& untrusted = TestCa::untrusted();
    const TestCa& misnamed = TestCa::misnamed();
    const QList<QSslCertificate> sharedCa{shared.caCertificate()};
    return {
        {"issued by the CA, for its address", serverChain(shared), QStringLiteral("127.0.0.1"),
         sharedCa, true},
        {"issued by the CA, for its name", serverChain(shared), QStringLiteral("localhost"),
         sharedCa, true},
        {"the CA among others",
         serverChain(shared),
         QStringLiteral("127.0.0.1"),
         {untrusted.caCertificate(), shared.caCertificate()},
         true},
        {"with the CA sent along",
         {shared.serverCertificate(), shared.caCertificate()},
         QStringLiteral("127.0.0.1"),
         sharedCa,
         true},
        {"another CA's leaf", serverChain(untrusted), QStringLiteral("127.0.0.1"), sharedCa, false},
        // The trusted CA appended to a foreign chain is no anchor for it.
        {"another CA's leaf with the trusted CA appended",
         {untrusted.serverCertificate(), shared.caCertificate()},
         QStringLiteral("127.0.0.1"),
         sharedCa,
         false},
        {"the trusted CA, but for another host", serverChain(misnamed), QStringLiteral("127.0.0.1"),
         sharedCa, false},
        {"the misnamed leaf for the host it names", serverChain(misnamed),
         QStringLiteral("other.veyra.test"), sharedCa, true},
        {"a host the leaf does not name", serverChain(shared), QStringLiteral("pay.example.com"),
         sharedCa, false},
        {"the CA certificate itself as the leaf", sharedCa, QStringLiteral("127.0.0.1"), sharedCa,
         false},
        {"no host", serverChain(shared), QString(), sharedCa, false},
        {"no authorities", serverChain(shared), QStringLiteral("127.0.0.1"), {}, false},
        {"no chain", {}, QStringLiteral("127.0.0.1"), sharedCa, false},
        {"a null certificate", {QSslCertificate()}, QStringLiteral("127.0.0.1"), sharedCa, false},
    };
}

TEST(ChainTrust, TrustsOnlyChainsThatVerifyUpToTheGivenAuthorities) {
    for (const ChainCase& c : chainCases()) {
        EXPECT_EQ(isChainTrustedBy(c.chain, c.host, c.authorities), c.trusted) << c.name;
    }
}

}  // namespace
}  // namespace veyra
