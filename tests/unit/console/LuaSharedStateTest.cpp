// The Lua state the TCP sessions share: no client can lock it, poison the string methods, hide memory
// in it or leave a collection of minutes for the next line; ordinary metatables and work run as before.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "EngineLuaTest.h"

namespace {

class SharedLuaStateTest : public tn::test::EngineLuaTest {
 protected:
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
  for (int i = 0; i < 3; ++i) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(answer(other, "for i = 1, 20 do local s = ('x'):rep(2^20) .. i end"), "");
    EXPECT_EQ(answer(other, kOthersWork), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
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

}  // namespace
