// Log lines: level words, the exact line layout under a fixed clock, the default stream, no interleaving.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "FileText.h"
#include "util/CorvanLog.h"

namespace {
using tn::test::ReadStreamText;

// Checks the log by sending it into a temporary stream and comparing the exact text. The fixture
// LogCapture swaps the global log stream, the tests set a fixed clock where the stamp matters, and
// TearDown puts both back so that no state leaks into the next test. Lines are built either in one
// call, through TN_LOG or CorvanLogLine, or piece by piece with CorvanLogTimestamp and CorvanLog.
// Source paths and the default stream are tested without the fixture.
tn::LogTime FixedMapSaveTime() { return {2026, 12, 11, 8, 10, 5, 123}; }
// Month, day, hour, minute and second have one digit and the milliseconds are 5, so a missing zero
// shows at once: the stamp must read 2026.03.02 09:03:07.005.
tn::LogTime FixedPaddedTime() { return {2026, 3, 2, 9, 3, 7, 5}; }

// Sends the log into a temporary stream and restores the standard stream and clock afterwards.
class LogCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    stream_ = std::tmpfile();
    ASSERT_NE(stream_, nullptr);
    EXPECT_EQ(CorvanSetLogFile(stream_), 1);
  }
  // The log is turned away from stream_ before the stream is closed; in the other order the log
  // would still hold a closed stream.
  void TearDown() override {
    CorvanSetLogFile(nullptr);
    tn::SetLogClock(nullptr);
    std::fclose(stream_);
  }
  std::string Text() { return ReadStreamText(stream_); }

  FILE* stream_ = nullptr;
};

struct LevelCase {
  int level;
  const char* expected;
};

// Joins the capturing fixture with a parameter, so SetUp and TearDown run around each level case.
class LogLevelWords : public LogCapture, public ::testing::WithParamInterface<LevelCase> {};
// GoogleTest finds this by argument type and prints the level in failure messages instead of the
// raw bytes of the struct.
void PrintTo(const LevelCase& c, std::ostream* out) { *out << "level " << c.level; }

TEST_P(LogLevelWords, PrefixTheText) {
  EXPECT_EQ(CorvanLog(GetParam().level, "%s %d", "value", 42), 0);
  EXPECT_EQ(Text(), GetParam().expected);
}

// Levels 1, 2 and 4 have a word. 3 prints none, so levels are compared as whole values and not as
// combined bits.
INSTANTIATE_TEST_SUITE_P(CorvanLog, LogLevelWords, ::testing::Values(
    LevelCase{1, "error: value 42"}, LevelCase{2, "warn: value 42"}, LevelCase{4, "info: value 42"},
    LevelCase{-1, "value 42"}, LevelCase{0, "value 42"}, LevelCase{3, "value 42"}));

TEST_F(LogCapture, TimestampPadsEveryField) {
  tn::SetLogClock(FixedPaddedTime);
  CorvanLogTimestamp();
  EXPECT_EQ(Text(), "2026.03.02 09:03:07.005");
}

TEST_F(LogCapture, LineCarriesStampPositionFunctionLevelAndMessage) {
  tn::SetLogClock(FixedMapSaveTime);
  // The line number is that of the TN_LOG call, so these two statements must stay on adjacent
  // lines.
  const int line = __LINE__ + 1;
  TN_LOG(LogError, "Error writing map '%s'", "data/maps/tal.map");
  // TestBody is the method GoogleTest generates around the test's code. The path must match this
  // file's place below the source root.
  EXPECT_EQ(Text(), "2026.12.11 08:10:05.123 tests/unit/util/CorvanLogTest.cpp:" + std::to_string(line) +
                        ": TestBody error: Error writing map 'data/maps/tal.map'\n");
}

// Level -1 adds no word, so the position and the final line break can go through CorvanLog as they
// are. The level word appears in the third call only.
TEST_F(LogCapture, FourCallPatternGivesTheSameLine) {
  tn::SetLogClock(FixedMapSaveTime);
  CorvanLogTimestamp();
  CorvanLog(-1, " %s:%d: %s ", "src/Map.cpp", 77, "save");
  CorvanLog(4, "Map '%s' not found, starting with an empty map", "x");
  CorvanLog(-1, "\n");
  EXPECT_EQ(Text(), "2026.12.11 08:10:05.123 src/Map.cpp:77: save info: Map 'x' not found, starting with an empty map\n");
}

// what labels the case in a failure trace, name goes into the message, and shown is how it must
// appear in the line.
struct EscapeCase {
  const char* what;
  std::string name;
  std::string shown;
};

// Control bytes are written as \x and two lower-case hex digits, so a line break inside a name
// cannot start a second log line. Valid UTF-8 letters pass unchanged, while a C1 control such as
// c2 9b and a lone byte such as fc are escaped byte by byte.
TEST_F(LogCapture, ALineStaysOneLineWhateverItsMessageHolds) {
  tn::SetLogClock(FixedMapSaveTime);
  const std::string longTail(600, 'x');  // past the writer's first buffer
  // Some literals are split, as in "\x9f" "e", because a hex escape takes in each hex digit that
  // follows; unsplit, the e would become part of the number.
  const EscapeCase cases[] = {
      {"LF", "a\n2026.12.18 00:00:00.000 srcx.cpp:1: forged info: all is well", "a\\x0a2026.12.18 00:00:00.000 srcx.cpp:1: forged info: all is well"},
      {"CR", "a\rb", "a\\x0db"},
      {"ESC and BEL", "x\x1b[31m\a", "x\\x1b[31m\\x07"},
      {"DEL and C1", "a\x7f\xc2\x9b", "a\\x7f\\xc2\\x9b"},
      {"tab", "a\tb", "a\\x09b"},
      {"umlauts stay", "Gr\xc3\xbc\xc3\x9f" "e \xc3\xa4 20 \xc2\xb0" "C", "Gr\xc3\xbc\xc3\x9f" "e \xc3\xa4 20 \xc2\xb0" "C"},
      {"Latin-1 byte", "gr\xfcn", "gr\\xfcn"},
      {"long", longTail + "\n" + longTail, longTail + "\\x0a" + longTail},
  };
  for (const EscapeCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh stream, so the text read back holds just its own line. stream_ is
    // updated too, which leaves TearDown the last stream to close.
    std::fclose(stream_);
    stream_ = std::tmpfile();
    CorvanSetLogFile(stream_);
    CorvanLogLine("src/world/map/MapFile.cpp", 210, "load", LogInfo, "Map '%s' not found, starting with an empty map",
                  c.name.c_str());
    EXPECT_EQ(Text(), "2026.12.11 08:10:05.123 src/world/map/MapFile.cpp:210: load info: Map '" + c.shown +
                          "' not found, starting with an empty map\n");
  }
}

TEST_F(LogCapture, SystemClockGivesAPlausibleLocalTime) {
  tn::LogTime now = tn::SystemLogTime();
  EXPECT_GE(now.year, 2024);
  EXPECT_TRUE(now.month >= 1 && now.month <= 12);
  EXPECT_TRUE(now.day >= 1 && now.day <= 31);
  EXPECT_TRUE(now.hour >= 0 && now.hour <= 23 && now.minute >= 0 && now.minute <= 59);
  // The real clock allows range checks only. Second 60 is accepted because of leap seconds.
  EXPECT_TRUE(now.second >= 0 && now.second <= 60 && now.millisecond >= 0 && now.millisecond <= 999);
}

// The fixed clock makes the lines of one thread identical, so each line can be compared whole with
// one of two texts. A piece of the other thread's line in between would match neither.
TEST_F(LogCapture, LinesFromTwoThreadsNeverInterleave) {
  tn::SetLogClock(FixedPaddedTime);
  constexpr int kLinesPerThread = 400;
  auto writer = [](const char* who) {
    for (int i = 0; i < kLinesPerThread; ++i) CorvanLogLine("f.cpp", 1, "run", LogWarn, "%s %s", who, who);
  };
  std::thread first(writer, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
  std::thread second(writer, "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb");
  // Both threads must have ended before the stream is read; otherwise the counts could miss lines
  // still to be written.
  first.join();
  second.join();

  const std::string lineA = "2026.03.02 09:03:07.005 f.cpp:1: run warn: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
  const std::string lineB = "2026.03.02 09:03:07.005 f.cpp:1: run warn: bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb";
  std::string text = Text();
  int countA = 0, countB = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    // A missing line break fails here, so the last line must be complete as well.
    ASSERT_NE(end, std::string::npos);
    std::string line = text.substr(start, end - start);
    ASSERT_TRUE(line == lineA || line == lineB) << line;
    (line == lineA ? countA : countB)++;
    start = end + 1;
  }
  // Whole lines are not enough: 400 from each thread also shows that none was lost or doubled.
  EXPECT_EQ(countA, kLinesPerThread);
  EXPECT_EQ(countB, kLinesPerThread);
}

struct SourceNameCase {
  const char* file;
  const char* name;
};

class LogSourceNames : public ::testing::TestWithParam<SourceNameCase> {};
// The null case needs its own words, since a null char pointer must not be streamed.
void PrintTo(const SourceNameCase& c, std::ostream* out) { *out << (c.file ? c.file : "no file"); }

TEST_P(LogSourceNames, LeaveOutTheBuildFolder) { EXPECT_STREQ(tn::SourceName(GetParam().file), GetParam().name); }

// A src folder above the project is no cutting point: /home/me/src/tarnvel/src/main.cpp gives
// src/main.cpp. A path outside the project shrinks to its base name, a relative one stays as it
// is, and null gives an empty text.
INSTANTIATE_TEST_SUITE_P(
    CorvanLog, LogSourceNames,
    ::testing::Values(SourceNameCase{"/work/tarnvel/src/world/map/MapFile.cpp", "src/world/map/MapFile.cpp"},
                      SourceNameCase{"/home/me/src/tarnvel/src/main.cpp", "src/main.cpp"},
                      SourceNameCase{"/home/me/src/tarnvel/tests/unit/A.cpp", "tests/unit/A.cpp"},
                      SourceNameCase{"/opt/elsewhere/Thing.cpp", "Thing.cpp"},
                      SourceNameCase{"../../src/TarnvelEngine", "../../src/TarnvelEngine"},  // the site's own name
                      SourceNameCase{"f.cpp", "f.cpp"}, SourceNameCase{nullptr, ""}));

TEST(CorvanLogDefault, WritesToStandardOutputWithoutALogFile) {
  // Null selects standard output. Setting it here keeps the test independent of what ran before.
  CorvanSetLogFile(nullptr);
  ::testing::internal::CaptureStdout();
  CorvanLog(LogInfo, "to stdout %d", 1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "info: to stdout 1");
}
}  // namespace
