// The counting pattern functions: the same results and errors as Lua's own on ordinary and random
// calls, and a stop with "pattern too costly" for searches whose work outgrows the chunk's budget.
#include <gtest/gtest.h>

#include <lua5.2/lua.hpp>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "console/LuaLimits.h"
#include "console/LuaPatternFunctions.h"
#include "console/LuaPatterns.h"
#include "platform/TerminationSignals.h"

namespace {

// Every result of a call as text (type, length, bytes), a gmatch iteration's results one a line.
constexpr const char* kDescribe = R"(
local function show(...)
  local out = {}
  for i = 1, select('#', ...) do
    local v = select(i, ...)
    if type(v) == 'string' then out[#out + 1] = 's' .. #v .. ':' .. v
    else out[#out + 1] = type(v) .. ':' .. tostring(v) end
  end
  return table.concat(out, '|')
end
function describe(name, args)
  local f = string[name]
  if name ~= 'gmatch' then return show(pcall(f, table.unpack(args, 1, args.n))) end
  local ok, step = pcall(f, table.unpack(args, 1, args.n))
  if not ok then return show(ok, step) end
  local out = {}
  for _ = 1, 1000000 do
    local r = table.pack(pcall(step))
    out[#out + 1] = show(table.unpack(r, 1, r.n))
    if not r[1] or r[2] == nil then break end
  end
  return table.concat(out, '\n')
end
text = ('The quick brown fox, 42 jumps (over) the "lazy" dog_7.\n'):rep(19000)
small = text:sub(1, 10000)
padded = '   ' .. ('word '):rep(35) .. '  '
kv = ('k'):rep(600) .. '=' .. ('v'):rep(600)
spaced = string.rep('a b ', 9000)
nested = ('(a(b)c)'):rep(3000)
function capitalised(first, rest) return first:upper() .. rest end
)";

// A stock state and one whose string table holds the counting functions, set up alike.
class PatternComparison : public ::testing::Test {
 protected:
  void SetUp() override {
    stock_ = NewState(false);
    counting_ = NewState(true);
  }
  void TearDown() override {
    lua_close(stock_);
    lua_close(counting_);
  }

  // Builds one side of the comparison. Apart from the counting functions both states get the same
  // setup, so a difference in results can only come from those functions.
  static lua_State* NewState(bool counting) {
    lua_State* state = luaL_newstate();
    luaL_openlibs(state);
    // This has to follow luaL_openlibs: opening the libraries afterwards would put a fresh string
    // table with Lua's own functions back in place.
    if (counting) tn::lua::InstallCountingPatternFunctions(state);
    // Leaves describe() and the subjects (text, small, kv and the others) behind as globals, which
    // the argument strings of the tests then use by name.
    EXPECT_EQ(luaL_dostring(state, kDescribe), LUA_OK) << lua_tostring(state, -1);
    return state;
  }

  // The results of string.<name>(arguments) in one state; the arguments are Lua source.
  static std::string Describe(lua_State* state, const std::string& name, const std::string& arguments) {
    // table.pack records the argument count in n, so a nil among the arguments still arrives as an
    // argument: "small, 'T', nil, 'x'" is passed on as four values, not cut short at the nil.
    const std::string chunk = "return describe('" + name + "', table.pack(" + arguments + "))";
    // Reached when the chunk itself fails, for instance while its arguments are built, since
    // describe() catches the errors of the tested call. The text lacks the "boolean:" prefix, so a
    // test that checks the prefix fails even if both states fail alike.
    if (luaL_dostring(state, chunk.c_str()) != LUA_OK) return std::string("chunk failed: ") + lua_tostring(state, -1);
    // The length is asked for because results may hold zero bytes, at which a plain C string would
    // end.
    size_t size = 0;
    const char* text = lua_tolstring(state, -1, &size);
    // Copied before the stack is cleared: once the value is popped, Lua may collect the string and
    // the pointer is no longer valid.
    std::string result(text, size);
    lua_settop(state, 0);
    return result;
  }

  // Compares the call in both states; returns the counting state's description.
  std::string Compare(const std::string& name, const std::string& arguments) {
    const std::string expected = Describe(stock_, name, arguments);
    const std::string actual = Describe(counting_, name, arguments);
    // EXPECT_TRUE with the first 300 characters instead of EXPECT_EQ: a result can be as long as
    // its subject, and text alone has 55 * 19000 = 1045000 bytes, too much to print on a failure.
    EXPECT_TRUE(expected == actual) << name << "(" << arguments << ")\n  stock:    " << expected.substr(0, 300)
                                    << "\n  counting: " << actual.substr(0, 300);
    return actual;
  }

  lua_State* stock_ = nullptr;
  lua_State* counting_ = nullptr;
};

// One call of a string function: its name in the string table and its arguments as Lua source,
// evaluated separately in each state.
struct CallRow {
  const char* name;
  const char* arguments;
};

TEST_F(PatternComparison, OrdinaryCallsOnLargeSubjectsGiveLuasResults) {
  // Some rows sit on a boundary. With 1045000 bytes in text, an empty pattern started at #text + 1
  // still matches, while a start at #text + 2 gives nil; a start of -2000000 lies before the first
  // byte and counts as 1.
  const CallRow rows[] = {
      {"match", "padded, '^%s*(.-)%s*$'"},
      {"match", "kv, '(%w+)=(%w+)'"},
      {"gsub", "spaced, '%s+', ' '"},
      {"gsub", "text, '%s+', ' '"},
      {"gsub", "text, '%a+', '%0'"},
      {"gmatch", "small, '%a+'"},
      {"gmatch", "text, '()\\n'"},
      {"gmatch", "small, '[^\\n]*'"},
      {"gmatch", "small, '([\"\\'])(.-)%1'"},
      {"gmatch", "('x=1, y=22, '):rep(3000), '(%w+)=(%w+)'"},
      {"find", "text, 'lazy\" dog_7.\\nThe', 1000, true"},
      {"find", "text, 'zebra'"},
      {"find", "text, '%d+', -500"},
      {"find", "text, '^The'"},
      {"find", "text, '[%a_][%w_]*', 100"},
      {"find", "text, '', #text + 1"},
      {"find", "text, '', #text + 2"},
      {"find", "text, 'dog', -2000000"},
      {"match", "text, '(%d+)%s+(%a+)', 500000"},
      {"match", "text, '.-dog'"},
      {"match", "text, '.*dog'"},
      {"match", "text, '()fox()', -100"},
      {"gsub", "text, '(%w+)', '<%1>', 5000"},
      {"gsub", "text, '%w+', string.upper"},
      {"gsub", "small, '(%a)(%a*)', capitalised"},
      {"gsub", "text, '%$?(%a+)', {fox = 'cat', dog = false, quick = 7}"},
      {"gsub", "text, '[aeiou]', {a = 1, e = 2.5}"},
      {"gsub", "text, '%b()', ''"},
      {"gsub", "nested, '%b()', '[%0]'"},
      {"gsub", "text, '%f[%w]%w+', '#'"},
      {"gsub", "text, '%f[%W]', '|'"},
      {"gsub", "text, '^%s*The', 'A'"},
      {"gsub", "spaced, '(a)( )', '%2%1%0%%'"},
      {"gsub", "small, '', '-'"},
      {"gsub", "('a,b,,c'):rep(5000), ',', ';'"},
      {"gsub", "text, 'o', 'O', -1"},
      {"gsub", "text, '(o)(x?)()', '%3'"},
      {"gsub", "small, '%s*$', '!'"},
  };
  for (const CallRow& row : rows) {
    const std::string result = Compare(row.name, row.arguments);
    // Equal results are not enough, as both states could raise the same error. describe() puts
    // pcall's status first, so this prefix shows that the call itself succeeded, even where it
    // found nothing.
    EXPECT_EQ(result.rfind("boolean:true", 0), 0u) << row.name << "(" << row.arguments << ") " << result.substr(0, 200);
  }
}

TEST_F(PatternComparison, ErrorsAreLuasOwn) {
  // Many pattern errors arise only when the matcher reaches the faulty item, hence items such as T
  // and x, which occur in small, ahead of it. The 33 position captures are one more than Lua's
  // limit of 32, and the 300 optional items nest too deep for the matcher.
  const CallRow rows[] = {
      {"find", "small, '%'"},
      {"find", "small, '[a'"},
      {"find", "small, '[]'"},
      {"find", "small, '[^%'"},
      {"find", "small, '%f'"},
      {"find", "small, '%fa'"},
      {"find", "small, 'x%b'"},
      {"find", "small, '%ba'"},
      {"find", "small, '%1'"},
      {"find", "small, '(T)%2'"},
      {"find", "small, '(T%1)'"},
      {"find", "small, '%0'"},
      {"match", "small, '(()'"},
      {"find", "small, '.)'"},
      {"find", "small, ('()'):rep(33)"},
      {"find", "small, ('.?'):rep(300)"},
      {"gsub", "small, 'T', '%2'"},
      {"gsub", "small, '(T)', '%2'"},
      {"gsub", "small, 'T', '%x'"},
      {"gsub", "small, 'T', 'x%'"},
      {"gsub", "small, 'T', {T = {}}"},
      {"gsub", "small, 'T', function() return true end"},
      {"gsub", "small, 'T'"},
      {"gsub", "small, 'T', nil, 'x'"},
      {"gsub", "small, 'T', 'x', 'y'"},
      {"find", "nil, 'a'"},
      {"find", "small, {}"},
      {"find", "small, 'a', 'x'"},
      {"match", "small"},
      {"gmatch", "small"},
      {"gmatch", "small, '(a'"},
      {"gmatch", "small, '%'"},
  };
  for (const CallRow& row : rows) {
    const std::string result = Compare(row.name, row.arguments);
    // The s after the status is describe()'s mark for a string, so the call must have failed with
    // a message. For a gmatch whose pattern is only found faulty while matching, this is the line
    // of its first step.
    EXPECT_EQ(result.find("boolean:false|s"), 0u) << row.name << "(" << row.arguments << ") " << result;
  }
}

// Lua source for a string of any bytes.
std::string LuaQuoted(const std::string& bytes) {
  std::string quoted = "'";
  for (const char c : bytes) {
    // char may be signed; without the cast a byte from 0x80 up would be negative and come out as a
    // huge number in the escape.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f && c != '\'' && c != '\\') {
      quoted += c;
    } else {
      char escaped[8];
      // Three digits in each case, because Lua reads up to three after the backslash: a zero byte
      // followed by the character 1 becomes \0001 and is read back as those two, while \01 would
      // be read as the single byte 1.
      std::snprintf(escaped, sizeof escaped, "\\%03u", static_cast<unsigned>(byte));
      quoted += escaped;
    }
  }
  return quoted + "'";
}

TEST_F(PatternComparison, RandomSmallPatternsAndSubjectsGiveLuasResults) {
  // Items of every kind, some malformed; few repetitions, so Lua's own search stays quick.
  const std::vector<std::string> items = {"a",    "b",   "(",     ")",      ".",      "%a",    "%d",   "%s",  "%W",
                                          "[ab]", "[^a]", "[a-c]", "[%d)]", "%b()",   "%f[%a]", "%f[%A]", "()",  "%1",
                                          "%2",   "%",    "[",    "$",     "^",      "%z",    std::string(1, '\0'), "[]]", "%%"};
  const std::vector<std::string> signs = {"*", "+", "-", "?"};
  // The explicit length keeps the final zero byte among the choices; built from the literal alone,
  // the string would end before it with 8 bytes.
  const std::string subjectBytes("aab()1 b\0", 9);
  // A fixed seed, so that a failing round comes up again when the test is repeated with the same
  // build.
  std::mt19937 random(20240611);
  // Gives an index from 0 to count - 1. The count must be at least 1, since 0 - 1 wraps around to
  // the largest size_t.
  auto pick = [&](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
  const std::vector<std::string> replacements = {"'%0-'", "'%1'", "'<%2>'", "'x%%'", "{a = 'A', ['('] = false}",
                                                 "function(x, y) return y end", "''"};
  for (int round = 0; round < 3000; ++round) {
    std::string pattern;
    // Backtracking multiplies with each repetition in a pattern. Three of them over a subject of
    // at most 19 bytes keep both searches short through 3000 rounds.
    int signsLeft = 3;
    const std::size_t length = pick(7);
    for (std::size_t i = 0; i < length; ++i) {
      pattern += items[pick(items.size())];
      if (signsLeft > 0 && pick(3) == 0) {
        pattern += signs[pick(signs.size())];
        --signsLeft;
      }
    }
    std::string subject;
    const std::size_t subjectLength = pick(20);
    for (std::size_t i = 0; i < subjectLength; ++i) subject += subjectBytes[pick(subjectBytes.size())];
    const std::string s = LuaQuoted(subject);
    const std::string p = LuaQuoted(pattern);
    // Ranges from -12 to 17 for subjects of 0 to 19 bytes, so starts counted from the end, zero,
    // and starts beyond the end all occur. The cast comes before the subtraction, which would wrap
    // around in size_t.
    const std::string init = std::to_string(static_cast<int>(pick(30)) - 12);
    Compare("find", s + ", " + p + ", " + init);
    Compare("find", s + ", " + p + ", " + init + ", true");
    Compare("match", s + ", " + p + ", " + init);
    Compare("gmatch", s + ", " + p);
    // The last argument limits the replacements to between 0 and 3; the call after it has no
    // limit.
    Compare("gsub", s + ", " + p + ", " + replacements[pick(replacements.size())] + ", " + std::to_string(pick(4)));
    Compare("gsub", s + ", " + p + ", " + replacements[pick(replacements.size())]);
    if (HasFailure()) return;  // the first differences say enough
  }
}

// A state with the console's limits and the counting functions, its chunk budget nearly spent.
class PatternBudget : public ::testing::Test {
 protected:
  void SetUp() override {
    // The state works with limits_ itself, which the tests change and read between calls. TearDown
    // closes the state while that member still exists.
    state_ = tn::lua::NewLimitedState(limits_);
    luaL_openlibs(state_);
    tn::lua::InstallCountingPatternFunctions(state_);
  }
  void TearDown() override { lua_close(state_); }

  // Calls the function `call` gives with the arguments it gives (Lua source: "f, a, b") as a chunk
  // with `millisecondsLeft` (or without budget); returns its first result or its error message. The
  // arguments are built before the budget starts: only the call itself runs under it.
  std::string call(const std::string& functionAndArguments, int millisecondsLeft, bool budgeted = true) {
    std::string result = "no result";
    const std::string chunk = "return " + functionAndArguments;
    // The first pcall only evaluates the list and leaves the function and its arguments on the
    // stack. A chunk that fails to load or run leaves its message there instead, which then
    // becomes the result.
    if (luaL_loadstring(state_, chunk.c_str()) == LUA_OK && lua_pcall(state_, 0, LUA_MULTRET, 0) == LUA_OK) {
      if (budgeted) tn::lua::StartLineBudget(limits_);
      // Set after StartLineBudget so that this deadline is the one that holds during the call.
      limits_.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(millisecondsLeft);
      // What lies above the function is its arguments: "string.find, s, p" leaves three values, so
      // two are passed. One result is kept, or the error message on failure.
      lua_pcall(state_, lua_gettop(state_) - 1, 1, 0);
    }
    if (const char* text = lua_tostring(state_, -1)) result = text;
    lua_settop(state_, 0);
    tn::lua::StopLineBudget(limits_);
    return result;
  }

  tn::lua::Limits limits_;
  lua_State* state_ = nullptr;
};

TEST_F(PatternBudget, CostlySearchesStopWithinTheBudgetAndTheNextChunkRuns) {
  struct Row {
    const char* name;
    const char* call;
  };
  // In the last row string.gmatch already runs while the list is evaluated and returns its
  // iterator. That iterator is then the function called without arguments, so its first step is
  // what runs under the budget.
  const Row rows[] = {
      {"nested repetitions", "string.find, ('a'):rep(3000), '.-.-.-.-.-b'"},
      {"nested captured repetitions", "string.match, ('a'):rep(3000), '(.-)(.-)(.-)b'"},
      {"a repetition before a long literal", "string.match, ('a'):rep(1e6), '(.-)' .. ('a'):rep(1000) .. 'b'"},
      {"a long literal without specials", "string.find, ('a'):rep(2e7), ('a'):rep(1e5) .. 'b'"},
      {"a long plain needle", "string.find, ('a'):rep(2e7), ('a'):rep(1e5) .. 'b', 1, true"},
      {"a balance on deep input", "string.find, ('('):rep(2e5), '%b()'"},
      {"a back-reference", "string.find, ('a'):rep(1e5), '(a*)%1b'"},
      {"gsub of a costly pattern", "string.gsub, ('a'):rep(1e5), 'a*b', ''"},
      {"gmatch of a costly pattern", "string.gmatch(('a'):rep(1e5), 'a-b')"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(call(row.call, 100), "pattern too costly");
    // The chunk's time counts as over, so its further lines fail as well.
    EXPECT_EQ(limits_.linesLeft, -1);
    // The same state must work again after the stop. Of the two captures call() keeps the first,
    // the 600 k's.
    EXPECT_EQ(call("string.match, ('k'):rep(600) .. '=' .. ('v'):rep(600), '(%w+)=(%w+)'", 3000),
              std::string(600, 'k'));
  }
}

TEST_F(PatternBudget, ASearchWithoutBudgetStillStopsWhenTheProgramEnds) {
  tn::SetTerminationRequested(true);
  // The deadline given is already reached, but without a budget the expected reason is the
  // program's end. The argument strings are built with the request set, too.
  const std::string result = call("string.find, ('('):rep(2e5), '%b()'", 0, false);
  // The request is not tied to this state, so it is withdrawn before anything else runs.
  tn::SetTerminationRequested(false);
  EXPECT_EQ(result, "Script stopped: the program is ending");
}

TEST(PatternSteps, EveryKindOfWorkIsCountedAndStopsTheSearch) {
  struct Row {
    const char* name;
    std::string subject;
    std::string pattern;
  };
  // None of these patterns matches its subject, so the loop below tries one start after another
  // until the meter stops it. The frontier does little at each position and therefore needs the
  // long subject.
  const Row rows[] = {
      {"repetitions", std::string(200, 'a'), ".-.-.-b"},
      {"a balance", std::string(5000, '('), "%b()"},
      {"a back-reference", std::string(300, 'a'), "(a*)%1b"},
      {"a frontier", std::string(20000, 'a'), "%f[b]"},
      {"captures", std::string(300, 'a'), "(a)(a-)()b"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // With no steps left at the start, the first check comes with the first work counted, which is
    // why ten checks stand for nine full intervals.
    long stepsLeft = 0;
    int checks = 0;
    // Stops at the tenth check: the search must have counted at least nine intervals of 1000 steps.
    auto stopAtTheTenth = [](void* count) { return ++*static_cast<int*>(count) >= 10 ? 7 : 0; };
    tn::lua::StepMeter meter(stepsLeft, 1000, stopAtTheTenth, &checks);
    tn::lua::PatternMatcher matcher(row.subject.data(), row.subject.size(), row.pattern.data(), row.pattern.size(),
                                    meter);
    bool stopped = false;
    try {
      // The end position is included, as a pattern can also match the empty string there.
      for (const char* s = row.subject.data(); s <= matcher.subjectEnd(); ++s) {
        if (matcher.matchAt(s, row.pattern.data())) break;
      }
    } catch (const tn::lua::PatternStopped&) {
      stopped = true;
    }
    EXPECT_TRUE(stopped);
    // Exactly ten: a search that went on after the callback's first non-zero answer would have
    // asked again.
    EXPECT_EQ(checks, 10);
    // The 7 is merely the callback's non-zero answer; the meter has to hand back that same value
    // as the reason.
    EXPECT_EQ(meter.stopReason(), 7);
  }
  long stepsLeft = 0;
  int checks = 0;
  tn::lua::StepMeter meter(stepsLeft, 1000, [](void* count) { return ++*static_cast<int*>(count) >= 10 ? 7 : 0; },
                           &checks);
  // At each of the 99900 possible starts the needle's 100 a's agree and only its b differs. That
  // is about 10 million byte comparisons for a full search, far beyond the ten checks allowed.
  const std::string subject(100000, 'a');
  const std::string needle = std::string(100, 'a') + "b";
  EXPECT_THROW(tn::lua::FindPlain(subject.data(), subject.size(), needle.data(), needle.size(), meter),
               tn::lua::PatternStopped);
  EXPECT_EQ(checks, 10);
}

}  // namespace
