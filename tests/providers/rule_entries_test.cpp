/*
 * A parameter table checks `isValidRuleEntry` and `isValidDomainEntry` on the same strings. Rule
 * entries take CIDR ranges with a strict decimal prefix and canonical address, as well as host
 * names. Domain entries take only host names, and a bare IPv4 address passes as one. Host names
 * may start with one dot and contain non-ASCII labels, but no wildcard, trailing dot, empty label,
 * space or hyphen at a label edge. A separate test checks the length limits: 63 characters per
 * label and 253 for the whole name.
 */
#include "providers/rule_entries.h"

#include <gtest/gtest.h>

namespace veyra {
namespace {

// One table row: the entry text and the expected answer from each check.
struct EntryCase {
    const char* entry;
    bool validRule;
    bool validDomain;
};

class RuleEntryCheck : public ::testing::TestWithParam<EntryCase> {};

TEST_P(RuleEntryCheck, AcceptsOnlyWhatTheEngineCanRead) {
    // Decoded as UTF-8 so that the non-ASCII rows reach the checks intact. The raw text is
    // streamed on failure to name the failing row.
    const QString entry = QString::fromUtf8(GetParam().entry);
    EXPECT_EQ(isValidRuleEntry(entry), GetParam().validRule) << GetParam().entry;
    EXPECT_EQ(isValidDomainEntry(entry), GetParam().validDomain) << GetParam().entry;
}

// Any range with "/" is a rule-only entry. A prefix written with a sign, a leading zero or a mask,
// an out-of-range prefix (33 for IPv4, 129 for IPv6) or a malformed address rejects the entry. The
// last row is a 64-character label, one past the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, RuleEntryCheck,
    ::testing::Values(
        // Address ranges.
        EntryCase{"10.0.0.0/8", true, false}, EntryCase{"192.168.1.7/32", true, false},
        EntryCase{"0.0.0.0/0", true, false}, EntryCase{"2001:db8::/32", true, false},
        EntryCase{"::/0", true, false}, EntryCase{"::ffff:10.0.0.0/104", true, false},
        EntryCase{"fe80::1/128", true, false},
        // Bad prefixes and addresses.
        EntryCase{"10.0.0.0/33", false, false}, EntryCase{"2001:db8::/129", false, false},
        EntryCase{"10.0.0.0/", false, false}, EntryCase{"10.0.0.0/-1", false, false},
        EntryCase{"10.0.0.0/+8", false, false}, EntryCase{"10.0.0.0/08", false, false},
        EntryCase{"10.0.0.0/8/8", false, false}, EntryCase{"/8", false, false},
        EntryCase{"10.0.0/8", false, false}, EntryCase{"10.0.0.256/8", false, false},
        EntryCase{"010.0.0.0/8", false, false}, EntryCase{"10.0.0.0/255.0.0.0", false, false},
        EntryCase{"fe80::1%eth0/64", false, false}, EntryCase{"2001:db8:::/32", false, false},
        EntryCase{"example.com/path", false, false}, EntryCase{"10.0.0.0 /8", false, false},
        // A plain address has no "/", so it goes out as a domain suffix, which the engine reads.
        EntryCase{"1.2.3.4", true, true},
        // Host names.
        EntryCase{"example.com", true, true}, EntryCase{"api.open-ai.example", true, true},
        EntryCase{"localhost", true, true}, EntryCase{"_dmarc.example.com", true, true},
        EntryCase{"EXAMPLE.com", true, true}, EntryCase{".example.com", true, true},
        EntryCase{"*.example.com", false, false}, EntryCase{"..example.com", false, false},
        EntryCase{"example.com.", false, false}, EntryCase{"exa mple.com", false, false},
        EntryCase{"-example.com", false, false}, EntryCase{"example-.com", false, false},
        EntryCase{"例子.中国", true, true}, EntryCase{"", false, false},
        EntryCase{".", false, false}, EntryCase{"a,b.com", false, false},
        EntryCase{"例 子.中国", false, false}, EntryCase{"a..b", false, false},
        EntryCase{"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.com", false,
                  false}));

TEST(RuleEntryCheck, LabelsUpTo63AndNamesUpTo253Characters) {
    // 63 characters is the longest label that is still accepted.
    const QString label63(63, u'a');
    EXPECT_TRUE(isValidDomainEntry(label63 + QStringLiteral(".com")));
    // Three 63-character labels, three dots and 61 characters: 189 + 3 + 61 = 253, the longest
    // name accepted.
    QString longName = label63 + u'.' + label63 + u'.' + label63 + u'.' + QString(61, u'b');
    ASSERT_EQ(longName.size(), 253);
    EXPECT_TRUE(isValidDomainEntry(longName));
    // One more character gives 254, which is rejected.
    EXPECT_FALSE(isValidDomainEntry(longName + u'c'));
}

}  // namespace
}  // namespace veyra
