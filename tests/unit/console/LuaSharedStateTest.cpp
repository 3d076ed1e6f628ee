// The Lua state the TCP sessions share: no client can lock it, poison the string methods, hide memory
// in it or leave a collection of minutes for the next line; ordinary metatables and work run as before.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "EngineLuaTest.h"
#include "ThreadCpuTime.h"

namespace {

// Tests of the state's guards and room, not of its time (that is LuaHookTest's and LibraryBudgetTest's):
// their lines run on the clock for room, so ordinary work of tens of MiB passes on a busy machine.
class SharedLuaStateTest : public tn::test::EngineLuaTest {
 protected:
  SharedLuaStateTest() : EngineLuaTest(tn::test::kClockForRoom) {}

  static std::string answer(CmdParser& session, const std::string& line) { return ReplyTo(session, line); }
  static std::string refused(const std::string& line) { return Unknown(line); }

  CmdParser attacker{false};
  CmdParser other{false};
};

// What another client does after an attack: a global, a 10 MB string, the string methods.
const char* const kOthersWork = "g = (g or 0) + 1 local s = ('x'):rep(10 * 2^20) "
                                "assert(#s == 10 * 2^20 and ('ab'):upper() == 'AB' and getmetatable(_G) == nil)";

TEST_F(SharedLuaStateTest, LocksAreRefusedAndTheOthersWorkOn) {
  const char* const attacks[] = {
      "setmetatable(_G, {__metatable = false, big = ('x'):rep(56 * 2^20)})",
      "setmetatable(_ENV, {__newindex = function() error('locked') end})",
      "setmetatable(_G, nil)",
      "getmetatable('').__index = function() error('poisoned') end",
      "getmetatable('').__metatable = 'mine'",
      "w = setmetatable({}, {__mode = 'k'})",
      "w = setmetatable({}, {__mode = 'v'})",
      "p = setmetatable({}, {__metatable = 'mine'})",
      "p = setmetatable({}, {__gc = function() end})",
  };
  for (const std::string attack : attacks) {
    EXPECT_EQ(answer(attacker, attack), refused(attack));
    EXPECT_EQ(answer(other, kOthersWork), "") << attack;
  }
  EXPECT_EQ(answer(other, "assert(w == nil and p == nil and g == 9 and getmetatable('') == false)"), "");
}

TEST_F(SharedLuaStateTest, OrdinaryMetatablesWorkAsEver) {
  const char* const uses[] = {
      "v = setmetatable({}, {__index = function(t, k) return k .. '!' end}) assert(v.x == 'x!')",
      // A class whose metatable has a metatable of its own, and a method call on a string.
      "Base = {hello = function() return 'hi' end} C = setmetatable({}, {__index = Base}) C.__index = C "
      "o = setmetatable({}, C) assert(o:hello() == 'hi' and getmetatable(o) == C and ('%d'):format(5) == '5')",
      "n = setmetatable({}, {__add = function(a, b) return 3 end, __tostring = function() return 'n' end}) "
      "assert(n + n == 3 and tostring(n) == 'n')",
      "assert(setmetatable(o, nil) == o and getmetatable(o) == nil)",
  };
  for (const char* use : uses) EXPECT_EQ(answer(other, use), "") << use;
  // The screen's state is the user's own: weak and protected metatables stay there.
  EXPECT_TRUE(lua.runChunk("w = setmetatable({}, {__mode = 'k', __metatable = 1}) assert(getmetatable(w) == 1)"));
}

TEST_F(SharedLuaStateTest, FieldsAddedLaterAreGoneBeforeAnyCollection) {
  EXPECT_EQ(answer(attacker, "mt = {} w = setmetatable({}, mt) mt.__mode = 'k' rawset(mt, '__metatable', 'mine')"), "");
  // A chunk that leaves garbage enough for a collection.
  EXPECT_EQ(answer(other, "for i = 1, 20 do local s = ('x'):rep(2^20) .. i end"), "");
  EXPECT_EQ(answer(other, "assert(mt.__mode == nil and mt.__metatable == nil and getmetatable(w) == mt) "
                          "setmetatable(w, nil)"),
            "");
}

TEST_F(SharedLuaStateTest, AChainOfWeakKeysAddedLaterLeavesCollectionsFast) {
  // 40000 keys, each weakly keying the one made before it: with __mode left in place every collection
  // would take seconds (the time grows with the square of the chain). Built over several chunks, each
  // within its line budget.
  EXPECT_EQ(answer(attacker, "mt = {} w = setmetatable({}, mt) keys = {}"), "");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(answer(attacker, "for i = 1, 14000 do keys[#keys + 1] = {} end"), "");
  EXPECT_EQ(answer(attacker, "n = #keys"), "");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(answer(attacker, "for i = n, math.max(n - 13999, 2), -1 do w[keys[i]] = keys[i - 1] end n = n - 14000"), "");
  }
  EXPECT_EQ(answer(attacker, "root = keys[#keys] keys = nil mt.__mode = 'k'"), "");
  // The collections' work, as processor time (the wall clock is the machine's load): a round takes
  // 0.1 s here, 0.6 s under AddressSanitizer; with the chain's weak keys left in place, 87 s.
  for (int i = 0; i < 3; ++i) {
    const tn::test::ThreadCpuStopwatch cpu;
    EXPECT_EQ(answer(other, "for i = 1, 20 do local s = ('x'):rep(2^20) .. i end"), "");
    EXPECT_EQ(answer(other, kOthersWork), "");
    ASSERT_LT(cpu.elapsed(), std::chrono::seconds(3)) << "round " << i;
  }
  EXPECT_EQ(answer(other, "assert(mt.__mode == nil and w[root] ~= nil)"), "");
}

TEST_F(SharedLuaStateTest, OrdinaryWorkRunsAsBefore) {
  const char* const chunks[] = {
      "s = ('x'):rep(10 * 2^20) assert(#s == 10 * 2^20) s = nil",
      "local s = '' for i = 1, 5000 do s = s .. 'abc' end assert(#s == 15000)",
      "for i = 1, 19000 do local t = {i, tostring(i), {}} end",
      "for i = 1, 6000 do local s = ('x'):rep(1000) .. i local t = {s, s:upper()} end",
      "kept = {} for i = 1, 19000 do kept[i] = ('k'):rep(1000) .. i end",
      "for i = 1, 19000 do local s = kept[i]:sub(2) end kept = nil",
      "s = ('y'):rep(20 * 2^20) s = nil t = ('z'):rep(20 * 2^20) t = nil",
  };
  for (int round = 0; round < 3; ++round) {
    for (const char* chunk : chunks) EXPECT_EQ(answer(other, chunk), "") << chunk;
  }
}

struct RoomRow {
  const char* name;
  LuaSource source;
  std::vector<std::string> before;  // lines that run first, on the same state
  std::string line;
  bool runs;
};

// Both sides of each edge: the TCP state keeps 64 MiB and a line may use twice that (a string built in
// one call takes its size twice, its buffer and itself, beside what the line holds); the screen's
// state has 256 MiB in all. Garbage a chunk left never takes the room.
const std::string kMegabyte = "local mb = ('x'):rep(2^20) ";
std::string Kept(int megabytes) {
  return "keep = {} " + kMegabyte + "for i = 1, " + std::to_string(megabytes) + " do keep[i] = mb .. i end ";
}
std::string ConcatOfOnePiece(int megabytes) {
  return kMegabyte + "local t = {} for i = 1, " + std::to_string(megabytes) + " do t[i] = mb end "
         "big = table.concat(t) assert(#big == " + std::to_string(megabytes) + " * 2^20)";
}
std::string ConcatOfOwnPieces(int megabytes) {
  return "local t = {} for i = 1, " + std::to_string(megabytes) + " do t[i] = ('x'):rep(2^20 - 1) .. i % 10 end "
         "local s = table.concat(t) assert(#s == " + std::to_string(megabytes) + " * 2^20)";
}
std::string GsubOver(int megabytes) {
  return "local s = ('x'):rep(" + std::to_string(megabytes) + " * 2^20 - 1) .. 'y' local r, n = s:gsub('y', 'z') "
         "assert(#r == #s and n == 1)";
}
const std::vector<std::string> kFreed40 = {"keep = ('x'):rep(40 * 2^20)", "keep = nil"};

const RoomRow kRoomRows[] = {
    {"keeps 63.5 MiB", LuaSource::Network, {}, Kept(63) + "keep[64] = ('y'):rep(2^19)", true},
    {"keeps 64.5 MiB", LuaSource::Network, {}, Kept(64) + "keep[65] = ('y'):rep(2^19)", false},
    {"holds 100 MiB and leaves none", LuaSource::Network, {}, "local " + Kept(100), true},
    {"concat of 48 MiB", LuaSource::Network, {}, ConcatOfOnePiece(48), true},
    {"concat of 63 MiB", LuaSource::Network, {}, ConcatOfOnePiece(63), true},
    {"concat of 65 MiB", LuaSource::Network, {}, ConcatOfOnePiece(65), false},
    {"concat of 42 MiB of its own", LuaSource::Network, {}, ConcatOfOwnPieces(42), true},
    {"concat of 44 MiB of its own", LuaSource::Network, {}, ConcatOfOwnPieces(44), false},
    {"gsub over 40 MiB", LuaSource::Network, {}, GsubOver(40), true},
    {"gsub over 44 MiB", LuaSource::Network, {}, GsubOver(44), false},
    {"rep of 48 MiB after 40 MiB were freed", LuaSource::Network, kFreed40, "big = ('x'):rep(48 * 2^20)", true},
    {"rep of 63 MiB", LuaSource::Network, {}, "big = ('x'):rep(2^20):rep(63)", true},
    {"rep of 65 MiB", LuaSource::Network, {}, "big = ('x'):rep(2^20):rep(65)", false},
    {".. of 48 MiB from 16", LuaSource::Network, {}, "local a = ('x'):rep(16 * 2^20) big = a .. a .. a", true},
    {".. of 60 MiB from 20", LuaSource::Network, {}, "local a = ('x'):rep(20 * 2^20) big = a .. a .. a", false},
    {"screen keeps 250 MiB", LuaSource::Screen, {}, Kept(250), true},
    {"screen keeps 260 MiB", LuaSource::Screen, {}, Kept(260), false},
    {"screen concat of 126 MiB", LuaSource::Screen, {}, ConcatOfOnePiece(126), true},
    {"screen concat of 130 MiB", LuaSource::Screen, {}, ConcatOfOnePiece(130), false},
    {"screen concat of 84 MiB of its own", LuaSource::Screen, {}, ConcatOfOwnPieces(84), true},
    {"screen gsub over 56 MiB", LuaSource::Screen, {}, GsubOver(56), true},
    {"screen rep of 120 MiB after 120 MiB were freed", LuaSource::Screen,
     {"keep = ('x'):rep(120 * 2^20)", "keep = nil"}, "big = ('x'):rep(120 * 2^20)", true},
};

TEST_F(SharedLuaStateTest, ALineHasTheRoomTheStateNames) {
  for (const RoomRow& row : kRoomRows) {
    SCOPED_TRACE(row.name);
    // Room, not time: the lines run on a clock that no load uses up.
    LuaHook fresh(false, tn::test::kClockForRoom);
    testing::internal::CaptureStderr();
    for (const std::string& line : row.before) EXPECT_TRUE(fresh.runChunk(line, row.source)) << line;
    EXPECT_EQ(fresh.runChunk(row.line, row.source), row.runs);
    // Whatever the line left, the next one answers, and any line can free it.
    EXPECT_TRUE(fresh.runChunk("local t = {'answers'} assert(#t == 1)", row.source));
    EXPECT_TRUE(fresh.runChunk("keep = nil big = nil", row.source));
    EXPECT_TRUE(fresh.runChunk("big = ('x'):rep(2^20):rep(30) assert(#big == 30 * 2^20)", row.source));
    testing::internal::GetCapturedStderr();
  }
}

}  // namespace
