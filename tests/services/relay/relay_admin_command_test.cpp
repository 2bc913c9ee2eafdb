// The relay commands of the built veyra-admin, checked against the relay's side of the format.
#include "relay_double.h"
#include "support/admin_run.h"

#include <gtest/gtest.h>

namespace veyra {
namespace {

using namespace Qt::StringLiterals;

// Both key and IV text are exactly 16 characters; a shorter key makes the tool exit with 2, as the
// last test shows.
const QString kKey = u"k3y-0f-the-relay"_s;
const QString kIv = u"0a1b2c3d4e5f6789"_s;

using test::AdminRun;

// Runs the built tool as "relay <command> --key K --iv I <positional>" and returns its exit code
// and captured output streams.
AdminRun runRelay(const QString& command, const QString& positional) {
    return test::runAdmin({u"relay"_s, command, u"--key"_s, kKey, u"--iv"_s, kIv, positional});
}

TEST(RelayAdminCommand, EncryptPrintsTheRelayPath) {
    const AdminRun run = runRelay(u"encrypt"_s, u"/api/v1/getuserinfo?token=abc"_s);

    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    // trimmed drops the newline the tool prints after the path.
    const QByteArray path = run.out.trimmed();
    EXPECT_TRUE(path.startsWith("/exn2/user/")) << path.constData();
    ReceivedRequest asReceived;
    asReceived.path = QString::fromLatin1(path);
    // The IV travels in X-Trace-Id, so a received request is rebuilt with that header for
    // RelayDouble to decrypt independently of the client's code.
    asReceived.headers = {{"X-Trace-Id", kIv.toLatin1()}};
    // The "/api/v1" prefix is not part of the sealed inner path.
    EXPECT_EQ(RelayDouble(kKey.toLatin1()).innerPath(asReceived), u"/getuserinfo?token=abc"_s);
}

TEST(RelayAdminCommand, DecryptPrintsTheBodyOrTheFailure) {
    const RelayDouble relay(kKey.toLatin1());
    struct Case {
        const char* name;
        QByteArray body;
        int exitCode;
        QByteArray output;  // stdout for success, a fragment of stderr for failure
    };
    // JSON in the clear is printed as given; a sealed non-JSON plaintext and an unparsable body
    // both exit with 1.
    const QList<Case> cases{
        {"sealed", relay.sealedBody(R"({"ret":1,"msg":"好"})", kIv.toLatin1()), 0,
         R"({"ret":1,"msg":"好"})"},
        {"in the clear", R"({"ret":0})", 0, R"({"ret":0})"},
        {"garbage plaintext", relay.sealedBody("not json", kIv.toLatin1()), 1,
         "中间件响应解密失败: "},
        {"not JSON at all", "{", 1, "BODY_JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AdminRun run = runRelay(u"decrypt"_s, QString::fromUtf8(c.body));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.constData();
        if (c.exitCode == 0) {
            EXPECT_EQ(run.out, c.output + '\n');
        } else {
            EXPECT_TRUE(run.err.contains(c.output)) << run.err.constData();
            // The decrypted plaintext must never appear in the failure output.
            EXPECT_FALSE(run.err.contains("not json"));
        }
    }
}

TEST(RelayAdminCommand, RefusesKeysAndIvsOfTheWrongSize) {
    const AdminRun run =
        test::runAdmin({u"relay"_s, u"encrypt"_s, u"--key"_s, u"short"_s, u"--iv"_s, kIv, u"/x"_s});
    // A bad key size exits with 2, apart from the 1 used for decryption failures.
    EXPECT_EQ(run.exitCode, 2);
}

}  // namespace
}  // namespace veyra
