// The configuration fetch's size cap, against the demo backend answering filler of a given size
// (sent without a declared length, so the cap is met while reading).
#include "backend/demo_backend.h"
#include "config/config_fetch_race.h"
#include "core/error.h"
#include "support/coro_test.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace veyra {
namespace {

TEST(ConfigFetchLimit, AnAnswerOverOneMebibyteFailsItsCandidate) {
    QTemporaryDir state;
    demo::DemoBackend backend;
    backend.start(state.path());
    const struct {
        const char* name;
        qint64 bytes;
        bool accepted;
    } cases[] = {
        {"at the cap", 1024 * 1024, true},
        {"one byte over", 1024 * 1024 + 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        demo::DemoFault fault;
        fault.bodyBytes = c.bytes;
        backend.setFault(QStringLiteral("/config.bin"), fault);
        ConfigFetchRace::Settings settings;
        settings.candidates = backend.addresses().configCandidates();
        settings.stagger = std::chrono::milliseconds(10);
        settings.extraCaCertificates = {backend.caCertificate()};
        ASSERT_EQ(settings.maxBodyBytes, 1024 * 1024);

        if (c.accepted) {
            EXPECT_EQ(await(ConfigFetchRace::fetch(settings)).size(), c.bytes);
        } else {
            const auto error = expectThrows<AppError>(ConfigFetchRace::fetch(settings));
            ASSERT_TRUE(error);
            EXPECT_EQ(error->message(), QStringLiteral("远程配置所有地址均不可用"));
        }
    }
}

}  // namespace
}  // namespace veyra
