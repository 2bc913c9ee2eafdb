/*
 * Tests that logging out through the auth notifier ends a live tunnel connection before the
 * session turns signed out, and that it neither disconnects nor creates a tunnel otherwise.
 * logSignOut adds a "signed out" entry to the shared log, so it must be called after startSignedIn
 * builds the container and before logout.
 */
#include "shell_logic_fixture.h"

#include "auth/auth_store.h"
#include "support/coro_test.h"

namespace veyra::shell_logic_test {
namespace {

class SignOutTest : public ShellLogicTest {
protected:
    // Logs the moment the session turns signed out, into the shared record.
    void logSignOut() {
        AuthNotifier& session = m_container->authNotifierProvider();
        // The session is the connection's context, so the handler is dropped along with the
        // session. It logs only on changes that leave the phase signedOut.
        QObject::connect(&session, &ProviderBase::changed, &session, [this, &session] {
            if (session.phase() == SessionPhase::signedOut) {
                m_log->append(QStringLiteral("signed out"));
            }
        });
    }
};

TEST_F(SignOutTest, SigningOutWhileConnectedEndsTheConnectionFirst) {
    startSignedIn();
    // Waits for the session to finish loading and checks that it is logged in before connecting.
    ASSERT_TRUE(await(m_container->authNotifierProvider().future()).isLoggedIn);
    tunnel().become(TunnelStatus::connected, node(7));
    logSignOut();

    await(m_container->authNotifierProvider().logout());

    const QStringList expected{QStringLiteral("disconnect begun"),
                               QStringLiteral("disconnect done"), QStringLiteral("signed out")};
    EXPECT_EQ(*m_log, expected);
    EXPECT_EQ(tunnel().status(), TunnelStatus::disconnected);
    // Logout also clears the stored token.
    EXPECT_FALSE(await(m_authStore->getToken()));
}

TEST_F(SignOutTest, NothingToEndMeansNoDisconnectAndNoTunnelMade) {
    struct Case {
        const char* name;
        bool makeTunnel;
    };
    for (const Case c : {Case{"idle tunnel", true}, Case{"tunnel never made", false}}) {
        SCOPED_TRACE(c.name);
        // The log is shared across both cases, so it is cleared before each startSignedIn rebuilds
        // the container.
        m_log->clear();
        startSignedIn();
        ASSERT_TRUE(await(m_container->authNotifierProvider().future()).isLoggedIn);
        if (c.makeTunnel) {
            // Builds the tunnel service without connecting it.
            tunnel();
        }
        logSignOut();

        await(m_container->authNotifierProvider().logout());

        EXPECT_EQ(*m_log, QStringList{QStringLiteral("signed out")});
        // Logout creates no tunnel service when none existed before.
        EXPECT_EQ(m_container->hasTunnelService(), c.makeTunnel);
    }
}

}  // namespace
}  // namespace veyra::shell_logic_test
