// Random and mutated documents through the whole decode path. Deterministic: a fixed seed and a
// fixed number of rounds per stream, so every run feeds the same inputs on any machine. Every
// failure must be an AppError and nothing may crash.
#include "config/remote_config.h"
#include "config_fixture.h"
#include "core/error.h"

#include <gtest/gtest.h>

#include <random>

namespace veyra {
namespace {

using test::ConfigFixture;

constexpr int kRounds = 4000;
// Each of these rounds signs a document, which takes far longer than a mutation.
constexpr int kSignedRounds = 1000;

Json validPayload() {
    return Json::parse(R"({
        "api_domains": ["api.fuzz.test", "api2.fuzz.test"],
        "subscribe_domains": ["sub.fuzz.test"],
        "middleware_domains": ["relay.fuzz.test"],
        "dns_servers": {"domestic": ["223.5.5.5"], "foreign": ["8.8.8.8"], "doh": []},
        "website_url": "https://fuzz.test",
        "encrypt_salt": {"version": 3, "value": "salt-\u4e2d"},
        "feature_flags": {"enable_lottery": true, "x": [1, 2.5, null]},
        "announcement": {"enabled": false, "title": "t", "content": "c", "url": "u"},
        "app_update": {"latest_version": "9.9.9", "min_version": "1.0.0", "force_update": true,
                       "update_message": "m", "download_urls": {"macos": "https://d.test"}}})");
}

class Mutator {
public:
    explicit Mutator(std::uint64_t seed) : m_random(seed) {}

    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(m_random); }

    char randomByte() {
        // Favour the bytes that matter to JSON and UTF-8.
        static const char interesting[] = "{}[]\",:\\0123456789.eE-+tfnu \x80\xBF\xC3\xED\xF0\xFF";
        return below(2) == 0 ? interesting[below(sizeof interesting - 1)]
                             : static_cast<char>(below(256));
    }

    QByteArray mutate(QByteArray bytes) {
        const int steps = 1 + below(4);
        for (int i = 0; i < steps; ++i) {
            const int at = bytes.isEmpty() ? 0 : below(static_cast<int>(bytes.size()));
            switch (below(6)) {
                case 0:
                    if (!bytes.isEmpty()) {
                        bytes[at] = static_cast<char>(bytes[at] ^ (1 << below(8)));
                    }
                    break;
                case 1:
                    bytes.insert(at, randomByte());
                    break;
                case 2:
                    bytes.remove(at, 1 + below(8));
                    break;
                case 3:
                    bytes.truncate(at);
                    break;
                case 4:
                    if (!bytes.isEmpty()) {
                        bytes[at] = randomByte();
                    }
                    break;
                default: {
                    // Repeat a slice, which grows nesting and duplicates keys.
                    const int length = 1 + below(16);
                    bytes.insert(at, bytes.mid(below(static_cast<int>(bytes.size()) + 1), length));
                    break;
                }
            }
        }
        return bytes;
    }

    // Replaces one value somewhere in the payload with a value of a random type.
    Json mutateStructure(Json value) {
        Json* node = &value;
        while ((node->is_object() || node->is_array()) && !node->empty() && below(3) != 0) {
            auto it = node->begin();
            std::advance(it, below(static_cast<int>(node->size())));
            node = &*it;
        }
        static const char* replacements[] = {
            "null",
            "0",
            "-1",
            "2.0",
            "1e400",
            "\"\"",
            "\"x\"",
            "[]",
            "{}",
            "[1]",
            "{\"a\":1}",
            "true",
            "9223372036854775808",
            "[[[[[[[[]]]]]]]]",
            "\"\\u0000\"",
            "\"\\ud83d\\ude00\"",
        };
        try {
            *node = Json::parse(replacements[below(std::size(replacements))]);
        } catch (const Json::exception&) {
            *node = nullptr;  // "1e400" does not parse: that is fine too
        }
        return value;
    }

private:
    std::mt19937_64 m_random;
};

// Feeds `rounds` bodies; stops at the first that fails other than with an AppError.
template <typename MakeBody>
void feed(const RemoteConfig::Options& options, int rounds, MakeBody makeBody) {
    for (int round = 0; round < rounds; ++round) {
        const QByteArray body = makeBody();
        RemoteConfig config(options);
        try {
            config.applyBody(body);
        } catch (const AppError&) {
            // expected for almost every input
        } catch (const std::exception& other) {
            ADD_FAILURE() << "round " << round << " threw a non-AppError: " << other.what()
                          << "\nbody: " << body.toHex().constData();
            return;
        }
    }
}

TEST(RemoteConfigFuzz, MutatedSealedBodies) {
    Mutator mutator(0x5EED0001);
    const QByteArray sealed = ConfigFixture::sealedDocument(validPayload());
    feed(ConfigFixture::options(), kRounds, [&] {
        return mutator.below(8) == 0 ? QByteArray(mutator.below(64), mutator.randomByte())
                                     : mutator.mutate(sealed);
    });
}

TEST(RemoteConfigFuzz, MutatedPlaintextSealedWithTheRealKey) {
    Mutator mutator(0x5EED0002);
    const QByteArray plaintext = ConfigFixture::signedDocument(validPayload());
    feed(ConfigFixture::options(), kRounds,
         [&] { return ConfigFixture::seal(mutator.mutate(plaintext)); });
}

TEST(RemoteConfigFuzz, MutatedPlainDocumentsWithThePlaceholderKey) {
    Mutator mutator(0x5EED0003);
    const QByteArray plaintext = ConfigFixture::signedDocument(validPayload());
    feed(ConfigFixture::plainOptions(), kRounds, [&] {
        return mutator.below(10) == 0 ? mutator.mutate(QByteArray(mutator.below(40), '['))
                                      : mutator.mutate(plaintext);
    });
}

TEST(RemoteConfigFuzz, SignedPayloadsWithValuesOfTheWrongType) {
    // Signed correctly, so every one reaches the payload's type checks.
    Mutator mutator(0x5EED0004);
    const Json payload = validPayload();
    feed(ConfigFixture::plainOptions(), kSignedRounds,
         [&] { return ConfigFixture::signedDocument(mutator.mutateStructure(payload)); });
}

// A document nested deeper than the stack can follow used to crash the canonical form, which
// runs before the signature is checked (so anyone serving a plain document could send one).
TEST(RemoteConfigFuzzRegression, DeeplyNestedDataIsRefusedNotACrash) {
    const int depth = 200000;
    const QByteArray nested = QByteArray(depth, '[') + QByteArray(depth, ']');
    const QByteArray body = "{\"sign\":\"00\",\"data\":{\"x\":" + nested + "}}";
    RemoteConfig config(ConfigFixture::plainOptions());
    EXPECT_THROW(config.applyBody(body), AppError);
    RemoteConfig sealed(ConfigFixture::options());
    EXPECT_THROW(sealed.applyBody(ConfigFixture::seal(body)), AppError);
}

}  // namespace
}  // namespace veyra
