// A Lua state that holds Lua 5.2's own library functions under other names beside the console's
// counting ones, for tests that compare the two call for call.
#pragma once

#include <lua5.2/lua.hpp>

#include <string>

namespace tn::test {

class StockComparisonState {
 public:
  // keepStock: Lua run on the opened libraries before `install`, e.g. "stock_sort = table.sort".
  StockComparisonState(const char* keepStock, void (*install)(lua_State*)) : state_(luaL_newstate()) {
    luaL_openlibs(state_);
    luaL_dostring(state_, keepStock);
    install(state_);
  }
  ~StockComparisonState() { lua_close(state_); }
  StockComparisonState(const StockComparisonState&) = delete;
  StockComparisonState& operator=(const StockComparisonState&) = delete;

  // The string the chunk returns, or "error: " and the message.
  std::string run(const std::string& chunk) {
    if (luaL_dostring(state_, chunk.c_str()) != LUA_OK) {
      const std::string message = std::string("error: ") + lua_tostring(state_, -1);
      lua_pop(state_, 1);
      return message;
    }
    std::size_t size = 0;
    const char* text = lua_tolstring(state_, -1, &size);
    const std::string result = text ? std::string(text, size) : "(no text)";
    lua_settop(state_, 0);
    return result;
  }

 private:
  lua_State* state_;
};

}  // namespace tn::test
