// The string library's pattern functions rebuilt on the counting matcher, with Lua 5.2's arguments,
// results and error messages.
#include "console/LuaPatternFunctions.h"

#include <lua5.2/lua.hpp>

#include <cctype>

#include "console/LuaLimits.h"
#include "console/LuaPatterns.h"

namespace tn::lua {

namespace {

// The meter and the failure of one pattern function call. Lua errors are raised only outside run(),
// so no C++ exception meets a Lua error and no Lua error skips a C++ destructor.
class PatternCall {
 public:
  explicit PatternCall(lua_State* state) : state_(state), meter_(ChunkStepMeter(state)) {}

  StepMeter& meter() { return meter_; }

  template <typename Work>
  bool run(Work&& work) noexcept {
    try {
      work();
      return true;
    } catch (const PatternError& error) {
      error_ = error;
      malformed_ = true;
    } catch (const PatternStopped&) {
      malformed_ = false;
    }
    return false;
  }

  // Counts work done outside the matcher (copying replacements).
  bool spend(std::size_t steps) {
    malformed_ = false;
    return meter_.spend(static_cast<long>(steps));
  }

  // Raises the error of the failed run() or spend().
  int raise() {
    if (!malformed_) return RaisePatternStop(state_, meter_.stopReason());
    if (error_.captureIndex >= 0) return luaL_error(state_, "invalid capture index %%%d", error_.captureIndex);
    return luaL_error(state_, "%s", error_.message);
  }

 private:
  lua_State* state_;
  StepMeter meter_;
  PatternError error_{""};
  bool malformed_ = false;
};

// A negative position counts from the end: -1 is the last character.
std::size_t RelativePosition(lua_Integer position, std::size_t length) {
  if (position >= 0) return static_cast<std::size_t>(position);
  if (0u - static_cast<std::size_t>(position) > length) return 0;
  return length - (0u - static_cast<std::size_t>(position)) + 1;
}

void PushPatternCapture(lua_State* state, const PatternMatcher& matcher, int i, const char* s, const char* e) {
  const CaptureValue value = matcher.capture(i, s, e);
  switch (value.kind) {
    case CaptureValue::Text: lua_pushlstring(state, value.text, value.size); return;
    case CaptureValue::Position: lua_pushinteger(state, static_cast<lua_Integer>(value.size)); return;
    case CaptureValue::Unfinished: luaL_error(state, "unfinished capture"); return;
    case CaptureValue::Invalid: luaL_error(state, "invalid capture index"); return;
  }
}

// Pushes the captures of a match from s to e (the whole match when it has none and s is given).
int PushPatternCaptures(lua_State* state, const PatternMatcher& matcher, const char* s, const char* e) {
  const int count = matcher.captureCount(s != nullptr);
  luaL_checkstack(state, count, "too many captures");
  for (int i = 0; i < count; ++i) PushPatternCapture(state, matcher, i, s, e);
  return count;
}

int FindOrMatch(lua_State* state, bool find) {
  std::size_t subjectSize = 0;
  std::size_t patternSize = 0;
  const char* subject = luaL_checklstring(state, 1, &subjectSize);
  const char* pattern = luaL_checklstring(state, 2, &patternSize);
  std::size_t init = RelativePosition(luaL_optinteger(state, 3, 1), subjectSize);
  if (init < 1) {
    init = 1;
  } else if (init > subjectSize + 1) {
    lua_pushnil(state);
    return 1;
  }
  PatternCall call(state);
  if (find && (lua_toboolean(state, 4) || PatternHasNoSpecials(pattern, patternSize))) {
    const char* hit = nullptr;
    if (!call.run([&] {
          hit = FindPlain(subject + init - 1, subjectSize - init + 1, pattern, patternSize, call.meter());
        })) {
      return call.raise();
    }
    if (!hit) {
      lua_pushnil(state);
      return 1;
    }
    lua_pushinteger(state, static_cast<lua_Integer>(hit - subject) + 1);
    lua_pushinteger(state, static_cast<lua_Integer>(hit - subject + patternSize));
    return 2;
  }
  const bool anchored = patternSize > 0 && pattern[0] == '^';
  if (anchored) {
    ++pattern;
    --patternSize;
  }
  PatternMatcher matcher(subject, subjectSize, pattern, patternSize, call.meter());
  const char* start = subject + init - 1;
  const char* end = nullptr;
  if (!call.run([&] {
        do {
          end = matcher.matchAt(start, pattern);
        } while (!end && start++ < matcher.subjectEnd() && !anchored);
      })) {
    return call.raise();
  }
  if (!end) {
    lua_pushnil(state);
    return 1;
  }
  if (!find) return PushPatternCaptures(state, matcher, start, end);
  lua_pushinteger(state, static_cast<lua_Integer>(start - subject) + 1);
  lua_pushinteger(state, static_cast<lua_Integer>(end - subject));
  return PushPatternCaptures(state, matcher, nullptr, nullptr) + 2;
}

int CountingFind(lua_State* state) { return FindOrMatch(state, true); }

int CountingMatch(lua_State* state) { return FindOrMatch(state, false); }

// The iterator gmatch returns; upvalues: subject, pattern, where the next search starts.
int CountingGmatchStep(lua_State* state) {
  std::size_t subjectSize = 0;
  std::size_t patternSize = 0;
  const char* subject = lua_tolstring(state, lua_upvalueindex(1), &subjectSize);
  const char* pattern = lua_tolstring(state, lua_upvalueindex(2), &patternSize);
  // After an empty match at the end the next start lies past the subject: the iteration is over.
  const auto offset = static_cast<std::size_t>(lua_tointeger(state, lua_upvalueindex(3)));
  if (offset > subjectSize) return 0;
  PatternCall call(state);
  PatternMatcher matcher(subject, subjectSize, pattern, patternSize, call.meter());
  const char* start = subject + offset;
  const char* end = nullptr;
  if (!call.run([&] {
        for (; start <= matcher.subjectEnd(); ++start) {
          end = matcher.matchAt(start, pattern);
          if (end) return;
        }
      })) {
    return call.raise();
  }
  if (!end) return 0;
  // An empty match moves on by one, so the iteration ends.
  const std::ptrdiff_t next = end - subject + (end == start ? 1 : 0);
  lua_pushinteger(state, static_cast<lua_Integer>(next));
  lua_replace(state, lua_upvalueindex(3));
  return PushPatternCaptures(state, matcher, start, end);
}

int CountingGmatch(lua_State* state) {
  luaL_checkstring(state, 1);
  luaL_checkstring(state, 2);
  lua_settop(state, 2);
  lua_pushinteger(state, 0);
  lua_pushcclosure(state, CountingGmatchStep, 3);
  return 1;
}

// A replacement string: %0 is the whole match, %1-%9 the captures, %% a percent sign.
void AddReplacementText(lua_State* state, luaL_Buffer* buffer, PatternCall& call, const PatternMatcher& matcher,
                        const char* s, const char* e) {
  std::size_t size = 0;
  const char* text = lua_tolstring(state, 3, &size);
  if (!call.spend(size)) call.raise();
  for (std::size_t i = 0; i < size; ++i) {
    if (text[i] != '%') {
      luaL_addchar(buffer, text[i]);
      continue;
    }
    ++i;
    const char c = i < size ? text[i] : '\0';
    if (!std::isdigit(static_cast<unsigned char>(c))) {
      if (c != '%') luaL_error(state, "invalid use of '%%' in replacement string");
      luaL_addchar(buffer, c);
    } else if (c == '0') {
      if (!call.spend(static_cast<std::size_t>(e - s))) call.raise();
      luaL_addlstring(buffer, s, static_cast<std::size_t>(e - s));
    } else {
      PushPatternCapture(state, matcher, c - '1', s, e);
      if (!call.spend(lua_rawlen(state, -1))) call.raise();
      luaL_addvalue(buffer);
    }
  }
}

// What replaces the match from s to e: a string, or the value of a table or function (false or nil
// keep the match).
void AddReplacement(lua_State* state, luaL_Buffer* buffer, PatternCall& call, const PatternMatcher& matcher,
                    const char* s, const char* e, int replacementType) {
  if (replacementType == LUA_TFUNCTION) {
    lua_pushvalue(state, 3);
    const int count = PushPatternCaptures(state, matcher, s, e);
    lua_call(state, count, 1);
  } else if (replacementType == LUA_TTABLE) {
    PushPatternCapture(state, matcher, 0, s, e);
    lua_gettable(state, 3);
  } else {
    AddReplacementText(state, buffer, call, matcher, s, e);
    return;
  }
  if (!lua_toboolean(state, -1)) {
    lua_pop(state, 1);
    lua_pushlstring(state, s, static_cast<std::size_t>(e - s));
  } else if (!lua_isstring(state, -1)) {
    luaL_error(state, "invalid replacement value (a %s)", luaL_typename(state, -1));
  }
  if (!call.spend(lua_rawlen(state, -1) + 1)) call.raise();
  luaL_addvalue(buffer);
}

int CountingGsub(lua_State* state) {
  std::size_t subjectSize = 0;
  std::size_t patternSize = 0;
  const char* subject = luaL_checklstring(state, 1, &subjectSize);
  const char* pattern = luaL_checklstring(state, 2, &patternSize);
  const int replacementType = lua_type(state, 3);
  // As in Lua's own: a negative limit converts to a huge one.
  const auto limit = static_cast<std::size_t>(luaL_optinteger(state, 4, static_cast<lua_Integer>(subjectSize) + 1));
  luaL_argcheck(state,
                replacementType == LUA_TNUMBER || replacementType == LUA_TSTRING ||
                    replacementType == LUA_TFUNCTION || replacementType == LUA_TTABLE,
                3, "string/function/table expected");
  const bool anchored = patternSize > 0 && pattern[0] == '^';
  if (anchored) {
    ++pattern;
    --patternSize;
  }
  // A result is mostly about the subject's size: its buffer is made that large at once, so it does not
  // leave the smaller sizes it would double through behind as garbage.
  MakeRoomFor(state, 2 * subjectSize);
  luaL_Buffer buffer;
  luaL_buffinit(state, &buffer);
  luaL_prepbuffsize(&buffer, subjectSize);
  PatternCall call(state);
  PatternMatcher matcher(subject, subjectSize, pattern, patternSize, call.meter());
  const char* at = subject;
  std::size_t replaced = 0;
  while (replaced < limit) {
    const char* end = nullptr;
    if (!call.run([&] { end = matcher.matchAt(at, pattern); })) return call.raise();
    if (end) {
      ++replaced;
      AddReplacement(state, &buffer, call, matcher, at, end, replacementType);
    }
    if (end && end > at) {
      at = end;
    } else if (at < matcher.subjectEnd()) {
      luaL_addchar(&buffer, *at++);
    } else {
      break;
    }
    if (anchored) break;
  }
  luaL_addlstring(&buffer, at, static_cast<std::size_t>(matcher.subjectEnd() - at));
  luaL_pushresult(&buffer);
  CollectAfterBuilding(state);
  lua_pushinteger(state, static_cast<lua_Integer>(replaced));
  return 2;
}

}  // namespace

void InstallCountingPatternFunctions(lua_State* state) {
  const luaL_Reg functions[] = {{"find", CountingFind},
                                {"match", CountingMatch},
                                {"gmatch", CountingGmatch},
                                {"gsub", CountingGsub},
                                {nullptr, nullptr}};
  ReplaceLibraryFunctions(state, "string", functions);
}

}  // namespace tn::lua
