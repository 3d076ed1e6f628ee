// SDL's log lines collected while a test looks at them.
#pragma once

#include <SDL_log.h>

#include <string>
#include <vector>

// Collects SDL's log lines while it lives.
class LogCapture {
 public:
  // The old output function has to be read before it is replaced, or the destructor could not put
  // it back. SDL keeps the object's address, so the object must not move while it lives.
  LogCapture() {
    SDL_LogGetOutputFunction(&oldFunction_, &oldData_);
    SDL_LogSetOutputFunction(
        [](void* self, int, SDL_LogPriority, const char* message) {
          static_cast<LogCapture*>(self)->lines.push_back(message);
        },
        this);
  }
  ~LogCapture() { SDL_LogSetOutputFunction(oldFunction_, oldData_); }
  // Matches a whole line, not a part of one.
  bool contains(const std::string& text) const {
    for (const std::string& line : lines)
      if (line == text) return true;
    return false;
  }
  int countStartingWith(const std::string& prefix) const {
    int count = 0;
    // rfind with position 0 tests just the start of the line.
    for (const std::string& line : lines) count += line.rfind(prefix, 0) == 0;
    return count;
  }
  std::vector<std::string> lines;

 private:
  SDL_LogOutputFunction oldFunction_ = nullptr;
  void* oldData_ = nullptr;
};
