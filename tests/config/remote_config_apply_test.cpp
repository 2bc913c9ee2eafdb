// The payload's effect on the fields: defaults, the merge rule, the salt version rule, type
// checks, and what stays applied when a later key fails.
#include "config/remote_config.h"
#include "config_fixture.h"
#include "core/error.h"

#include <gtest/gtest.h>

namespace veyra {
namespace {

using namespace Qt::StringLiterals;
using test::ConfigFixture;

// Each expected default is read from the fixture's constants, and StartsFromTheBuiltInDefaults
// requires them to equal the fields of a fresh RemoteConfig built from ConfigFixture::options().
const QString kPanel = QString::fromLatin1(test::kPanelDefault);
const QString kSubscribe = QString::fromLatin1(test::kSubscribeDefault);
const QString kRelay = QString::fromLatin1(test::kRelayDefault);

// Each test gets its own RemoteConfig, so state carries over only between apply calls within one
// test, which the salt and app_update cases rely on.
class RemoteConfigApply : public testing::Test {
protected:
    // Goes straight to parseData with no decryption or signature step, so these tests see only how
    // the payload object is applied.
    void apply(const char* payload) { m_config.parseData(Json::parse(payload)); }

    RemoteConfig m_config{ConfigFixture::options()};
};

TEST_F(RemoteConfigApply, StartsFromTheBuiltInDefaults) {
    EXPECT_EQ(m_config.apiDomains(), QStringList{kPanel});
    EXPECT_EQ(m_config.subscribeDomains(), QStringList{kSubscribe});
    EXPECT_EQ(m_config.middlewareHosts(), QStringList{kRelay});
    EXPECT_EQ(m_config.encryptSalt(), QString());
    EXPECT_EQ(m_config.encryptSaltVersion(), 0);
    EXPECT_EQ(m_config.featureFlags().dump(),
              R"({"enable_lottery":false,"enable_referral":true,"enable_speed_test":true,)"
              R"("enable_traffic_stats":true})");
    EXPECT_FALSE(m_config.newestVersion().has_value());
    EXPECT_FALSE(m_config.mustUpdate());
    EXPECT_FALSE(m_config.updateNotes().has_value());
    EXPECT_TRUE(m_config.downloadLinks().isEmpty());
}

// The built-in entry stays first and payload entries follow in order, with repeats dropped: ["x",
// built-in, "x", "y"] becomes [built-in, "x", "y"].
TEST_F(RemoteConfigApply, MergesDomainListsBehindTheBuiltInEntry) {
    apply(R"({"api_domains": ["x", "panel.default.test", "x", "y"],
              "subscribe_domains": ["s2", "sub.default.test"]})");
    EXPECT_EQ(m_config.apiDomains(), (QStringList{kPanel, u"x"_s, u"y"_s}));
    EXPECT_EQ(m_config.subscribeDomains(), (QStringList{kSubscribe, u"s2"_s}));
}

// An empty array and null both leave a list untouched; null is accepted as a whole value here,
// while a null inside a list is rejected (see the middleware_domains case further down).
TEST_F(RemoteConfigApply, EmptyOrAbsentListsLeaveTheFieldsAlone) {
    apply(R"({"api_domains": [], "subscribe_domains": null, "middleware_domains": []})");
    EXPECT_EQ(m_config.apiDomains(), QStringList{kPanel});
    EXPECT_EQ(m_config.subscribeDomains(), QStringList{kSubscribe});
    EXPECT_EQ(m_config.middlewareHosts(), QStringList{kRelay});
}

// The relay list is not merged like the other two: a non-empty list replaces the default as given,
// repeats included.
TEST_F(RemoteConfigApply, RelayListReplacesTheDefaultAsItStands) {
    apply(R"({"middleware_domains": ["a", "b", "a"]})");
    EXPECT_EQ(m_config.middlewareHosts(), (QStringList{u"a"_s, u"b"_s, u"a"_s}));
}

// Traced: version 0 does not beat the current 0, and a missing version is skipped; 3 is taken; 2
// is lower, 4 has no value and 5 has an empty value, so "three" at 3 remains.
TEST_F(RemoteConfigApply, SaltIsOnlyReplacedByAHigherVersionWithAValue) {
    apply(R"({"encrypt_salt": {"version": 0, "value": "zero"}})");
    EXPECT_EQ(m_config.encryptSaltVersion(), 0);
    apply(R"({"encrypt_salt": {"value": "no version"}})");
    EXPECT_EQ(m_config.encryptSalt(), QString());
    apply(R"({"encrypt_salt": {"version": 3, "value": "three"}})");
    apply(R"({"encrypt_salt": {"version": 2, "value": "two"}})");
    apply(R"({"encrypt_salt": {"version": 4}})");
    apply(R"({"encrypt_salt": {"version": 5, "value": ""}})");
    EXPECT_EQ(m_config.encryptSalt(), u"three"_s);
    EXPECT_EQ(m_config.encryptSaltVersion(), 3);
    // 2^53 + 1 cannot be held by a double, so this exact comparison shows the version is kept as a
    // 64-bit integer.
    apply(R"({"encrypt_salt": {"version": 9007199254740993, "value": "big"}})");
    EXPECT_EQ(m_config.encryptSaltVersion(), 9007199254740993LL);
}

// Flags are set key by key over the current object with no per-flag type check, so a string can
// replace a boolean and a nested object is stored as given.
TEST_F(RemoteConfigApply, FeatureFlagsAreSetOverTheCurrentOnes) {
    apply(R"({"feature_flags": {"enable_referral": false, "beta": {"level": 2}}})");
    apply(R"({"feature_flags": {"enable_lottery": "maybe"}})");
    // "beta" comes last because the dump keeps insertion order: new keys go after the built-in
    // ones, while changed keys keep their place.
    EXPECT_EQ(m_config.featureFlags().dump(),
              R"({"enable_lottery":"maybe","enable_referral":false,"enable_speed_test":true,)"
              R"("enable_traffic_stats":true,"beta":{"level":2}})");
}

TEST_F(RemoteConfigApply, AppUpdateSetsItsFieldsAndClearsAbsentTexts) {
    apply(R"({"app_update": {"latest_version": "2.1.0", "min_version": "1.0.0",
              "force_update": true, "update_message": "新版本",
              "download_urls": {"macos": "https://d.test/m", "windows": "https://d.test/w"}}})");
    EXPECT_EQ(m_config.newestVersion(), u"2.1.0"_s);
    EXPECT_TRUE(m_config.mustUpdate());
    EXPECT_EQ(m_config.updateNotes(), QStringLiteral("新版本"));
    EXPECT_EQ(m_config.downloadLinks().value(u"macos"_s), u"https://d.test/m"_s);

    // An empty app_update resets the version, the forced flag and the notes to unset, but the
    // download links are replaced only when download_urls is present.
    apply(R"({"app_update": {}})");
    EXPECT_FALSE(m_config.newestVersion().has_value());
    EXPECT_FALSE(m_config.mustUpdate());
    EXPECT_FALSE(m_config.updateNotes().has_value());
    EXPECT_EQ(m_config.downloadLinks().size(), 2);  // only replaced when given

    // A present but empty download_urls object empties the links.
    apply(R"({"app_update": {"download_urls": {}}})");
    EXPECT_TRUE(m_config.downloadLinks().isEmpty());
}

// These keys are only type-checked, with no accessor to read them back; empty objects and unknown
// keys pass.
TEST_F(RemoteConfigApply, TypeOnlyKeysAcceptTheirTypes) {
    EXPECT_NO_THROW(apply(R"({"dns_servers": {"domestic": ["1.1.1.1"], "foreign": [],
        "doh": ["https://dns.test/q"]}, "website_url": "https://w.test",
        "announcement": {"enabled": true, "title": "t", "content": "c", "url": "u"}})"));
    EXPECT_NO_THROW(apply(R"({"unknown": [1, 2], "announcement": {}, "dns_servers": {}})"));
}

// Each payload has one value of the wrong type; 2.0 fails although it equals 2, and 2^64 - 1 fails
// as out of the signed 64-bit range.
TEST(RemoteConfigTypes, EachKeyRejectsTheWrongType) {
    const char* payloads[] = {
        R"({"api_domains": "x"})",
        R"({"api_domains": ["ok", 1]})",
        R"({"subscribe_domains": {}})",
        R"({"middleware_domains": [null]})",
        R"({"dns_servers": []})",
        R"({"dns_servers": {"doh": "https://dns.test"}})",
        R"({"dns_servers": {"domestic": [1]}})",
        R"({"website_url": 1})",
        R"({"encrypt_salt": "salt"})",
        R"({"encrypt_salt": {"version": 2.0, "value": "s"}})",
        R"({"encrypt_salt": {"version": "2", "value": "s"}})",
        R"({"encrypt_salt": {"version": 18446744073709551615, "value": "s"}})",
        R"({"encrypt_salt": {"version": 2, "value": 5}})",
        R"({"feature_flags": [true]})",
        R"({"announcement": {"enabled": "yes"}})",
        R"({"announcement": {"title": 1}})",
        R"({"announcement": "hello"})",
        R"({"app_update": []})",
        R"({"app_update": {"latest_version": 2}})",
        R"({"app_update": {"min_version": ["1"]}})",
        R"({"app_update": {"force_update": "true"}})",
        R"({"app_update": {"update_message": {}}})",
        R"({"app_update": {"download_urls": ["https://d.test"]}})",
        R"({"app_update": {"download_urls": {"macos": 1}}})",
    };
    for (const char* payload : payloads) {
        // A fresh config per payload, so the checks below show nothing from the failing key was
        // applied.
        RemoteConfig config(ConfigFixture::options());
        EXPECT_THROW(config.parseData(Json::parse(payload)), AppError) << payload;
        EXPECT_EQ(config.encryptSaltVersion(), 0) << payload;
        EXPECT_TRUE(config.downloadLinks().isEmpty()) << payload;
    }
}

// parseData applies keys in its own fixed order, with app_update after the others here, so every
// earlier key stays applied when app_update fails partway.
TEST(RemoteConfigTypes, KeysAppliedBeforeAFailureStayApplied) {
    RemoteConfig config(ConfigFixture::options());
    const Json payload = Json::parse(R"({
        "app_update": {"latest_version": "3.0.0", "force_update": "yes", "update_message": "m"},
        "api_domains": ["api2.test"],
        "middleware_domains": ["relay2.test"],
        "encrypt_salt": {"version": 7, "value": "s7"},
        "feature_flags": {"enable_lottery": true}})");
    EXPECT_THROW(config.parseData(payload), AppError);
    // Applied in the documented order, whatever the order in the text.
    EXPECT_EQ(config.apiDomains(), (QStringList{kPanel, u"api2.test"_s}));
    EXPECT_EQ(config.middlewareHosts(), QStringList{u"relay2.test"_s});
    EXPECT_EQ(config.encryptSalt(), u"s7"_s);
    EXPECT_TRUE(config.featureFlags().at("enable_lottery").get<bool>());
    EXPECT_EQ(config.newestVersion(), u"3.0.0"_s);  // before the bad "force_update"
    // Both stay unset because force_update failed and update_message is handled after it.
    EXPECT_FALSE(config.mustUpdate());
    EXPECT_FALSE(config.updateNotes().has_value());

    // The same through a whole signed document: the signature holds, the payload breaks late.
    RemoteConfig loaded(ConfigFixture::options());
    // applyBody decrypts and checks the signature before parseData, so the same partial state
    // results from a valid sealed document.
    EXPECT_THROW(loaded.applyBody(ConfigFixture::sealedDocument(payload)), AppError);
    EXPECT_EQ(loaded.encryptSalt(), u"s7"_s);
    EXPECT_EQ(loaded.newestVersion(), u"3.0.0"_s);
}

// merge also drops repeats within the added list, and an empty base gives the additions
// deduplicated.
TEST(RemoteConfigMerge, KeepsTheBuiltInListFirstAndDropsRepeats) {
    EXPECT_EQ(RemoteConfig::merge({u"d"_s}, {u"x"_s, u"d"_s, u"x"_s}),
              (QStringList{u"d"_s, u"x"_s}));
    EXPECT_EQ(RemoteConfig::merge({}, {u"a"_s, u"a"_s}), QStringList{u"a"_s});
    EXPECT_EQ(RemoteConfig::merge({u"d"_s}, {}), QStringList{u"d"_s});
}

}  // namespace
}  // namespace veyra
