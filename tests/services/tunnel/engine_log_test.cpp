/*
 * Tests the line helpers for engine output and the EngineLogBuffer that keeps recent lines. The
 * helpers strip terminal colour escapes, spot the lines that mean the engine has finished
 * starting, and read the level word in either the short "LEVEL[nnnn]" layout or the layout with a
 * zone and timestamp. The buffer tests fill it through append in order, then check the fifty-line
 * cap, lastLines, and the exit excerpt. The excerpt takes the last three failure-looking lines and
 * falls back to the last three lines when there are none.
 */
#include "services/tunnel/engine_log_buffer.h"
#include "services/tunnel/engine_log_lines.h"

#include <gtest/gtest.h>

#include <optional>

namespace veyra {
namespace {

struct ColourCase {
    const char* raw;
    const char* plain;
};

// Each raw line is paired with its colour-free form. The cases include an escape with two
// parameters, a reset with none, and a line that becomes empty.
TEST(EngineLogLines, StripsTerminalColourCodes) {
    const ColourCase cases[] = {
        {"\x1b[36mINFO\x1b[0m[0000] sing-box started (0.55s)",
         "INFO[0000] sing-box started (0.55s)"},
        {"+0000 2026-12-16 14:20:00 \x1b[31mFATAL\x1b[0m start service: x",
         "+0000 2026-12-16 14:20:00 FATAL start service: x"},
        {"\x1b[1;33mWARN\x1b[m bold and reset", "WARN bold and reset"},
        {"plain line", "plain line"},
        {"\x1b[0m", ""},
        {"中文 \x1b[32m路径\x1b[0m", "中文 路径"},
    };
    for (const ColourCase& c : cases) {
        EXPECT_EQ(stripTerminalColours(QString::fromUtf8(c.raw)), QString::fromUtf8(c.plain))
            << c.plain;
    }
}

struct MarkerCase {
    const char* line;
    bool marker;
};

// The table pins which lines count as a start. The tun inbound's "started at tun0" shows that a
// lowercase "started" alone is not enough. The capital-S lines show that the match is
// case-sensitive.
TEST(EngineLogLines, RecognisesStartMarkers) {
    const MarkerCase cases[] = {
        {"INFO[0000] sing-box started (0.05s)", true},
        {"INFO inbound/started", true},
        {"{\"msg\":\"started\"}", true},
        {"inbound/mixed[mixed-in]: tcp server started at 127.0.0.1:10808", true},
        {"mixed inbound started", true},
        {"Started mixed listener", false},  // capital S: not "started"
        {"INFO Started", false},
        {"INFO sing-box Started", false},
        {"inbound/tun[tun-in]: started at tun0", false},
        {"clash-api: restful api listening at 127.0.0.1:9090", false},
        {"", false},
    };
    for (const MarkerCase& c : cases) {
        EXPECT_EQ(isEngineStartMarker(QString::fromUtf8(c.line)), c.marker) << c.line;
    }
}

struct LevelCase {
    const char* line;
    std::optional<EngineLogLevel> level;
};

// A level is read only where the layout puts it: at the start of the line before "[", or after the
// zone and timestamp. The same word elsewhere, in lower case, or as the prefix of a longer word
// gives nullopt.
TEST(EngineLogLines, ReadsTheLevelWordInBothLayouts) {
    using L = EngineLogLevel;
    const LevelCase cases[] = {
        {"INFO[0000] sing-box started (0.05s)", L::info},
        {"+0800 2026-12-16 14:20:00 INFO [4203 0ms] inbound/mixed[mixed-in]: inbound connection",
         L::info},
        {"-0700 2006-01-02 15:04:05 DEBUG dns: exchanged", L::debug},
        {"TRACE[0001] x", L::trace},
        {"+0000 2026-12-16 14:20:00 WARN dns: slow", L::warn},
        {"ERROR[0002] outbound/ss[proxy]: dial failed", L::error},
        {"FATAL[0000] decode config at /x.json: unknown field", L::fatal},
        {"+0000 2026-12-16 14:20:00 PANIC boom", L::panic},
        {"inbound connection to ERROR.example:443", std::nullopt},  // not in the level's place
        {"INFORMATION about nothing", std::nullopt},
        {"info[0000] lower case", std::nullopt},
        {"goroutine 1 [running]:", std::nullopt},
        {"", std::nullopt},
    };
    for (const LevelCase& c : cases) {
        EXPECT_EQ(engineLogLevel(QString::fromUtf8(c.line)), c.level) << c.line;
        // isSevereEngineLine must agree with the parsed level being warn or above. For this table
        // that means warn, error, fatal and panic are severe, while trace, debug, info and
        // unlevelled lines are not.
        EXPECT_EQ(isSevereEngineLine(QString::fromUtf8(c.line)),
                  c.level.has_value() && *c.level >= L::warn)
            << c.line;
    }
}

// Builds "line first" through "line last" inclusive; for example, (1, 3) gives three lines.
QStringList numberedLines(int first, int last) {
    QStringList lines;
    for (int i = first; i <= last; ++i) {
        lines.append(QStringLiteral("line %1").arg(i));
    }
    return lines;
}

// Appends in list order, so the last list item is the newest line held.
EngineLogBuffer bufferWith(const QStringList& lines) {
    EngineLogBuffer buffer;
    for (const QString& line : lines) {
        buffer.append(line);
    }
    return buffer;
}

TEST(EngineLogBuffer, KeepsTheLastFiftyLinesOldestFirst) {
    const EngineLogBuffer buffer = bufferWith(numberedLines(1, 51));
    ASSERT_EQ(buffer.lines().size(), 50);
    EXPECT_EQ(buffer.lines().first(), QStringLiteral("line 2"));
    EXPECT_EQ(buffer.lines().last(), QStringLiteral("line 51"));
}

TEST(EngineLogBuffer, LastLinesTakesFewerWhenFewerAreHeld) {
    EXPECT_EQ(bufferWith(numberedLines(1, 7)).lastLines(5),
              QStringLiteral("line 3\nline 4\nline 5\nline 6\nline 7"));
    EXPECT_EQ(bufferWith(numberedLines(1, 2)).lastLines(5), QStringLiteral("line 1\nline 2"));
    EXPECT_EQ(EngineLogBuffer().lastLines(5), QString());
}

struct ExcerptCase {
    const char* name;
    QStringList lines;
    QString excerpt;
};

// In the first case four lines look like failures. The FATAL line drops out because only the last
// three are kept, and the INFO lines after them are ignored.
TEST(EngineLogBuffer, ExitExcerptPrefersTheLastFailureLines) {
    const ExcerptCase cases[] = {
        {"failures followed by unrelated lines",
         {QStringLiteral("INFO starting"), QStringLiteral("FATAL[0000] decode config"),
          QStringLiteral("dial failed: refused"), QStringLiteral("INFO retry"),
          QStringLiteral("Invalid key"), QStringLiteral("unknown field x"),
          QStringLiteral("INFO cleaning up"), QStringLiteral("INFO closed")},
         QStringLiteral("dial failed: refused\nInvalid key\nunknown field x")},
        {"fewer than three failures",
         {QStringLiteral("INFO a"), QStringLiteral("ERROR broken"), QStringLiteral("INFO b")},
         QStringLiteral("ERROR broken")},
        {"no failure: the last three lines",
         {QStringLiteral("INFO a"), QStringLiteral("INFO b"), QStringLiteral("INFO c"),
          QStringLiteral("INFO d")},
         QStringLiteral("INFO b\nINFO c\nINFO d")},
        {"empty buffer", {}, QString()},
    };
    for (const ExcerptCase& c : cases) {
        EXPECT_EQ(bufferWith(c.lines).exitExcerpt(), c.excerpt) << c.name;
    }
}

}  // namespace
}  // namespace veyra
