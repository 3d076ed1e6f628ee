// Log lines with local time stamp, source position and level word, written to one process-wide stream.
#pragma once

#include <cstdio>
#include <string_view>

// Levels: 1 error, 2 warning, 4 notice; any other value writes no level word.
enum CorvanLogLevel { LogError = 1, LogWarn = 2, LogInfo = 4 };

// Writes the level word, then the formatted text; flushes. Returns the result of the flush.
int CorvanLog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Writes "YYYY.MM.DD hh:mm:ss.mmm" (local time) without flushing. SDL's lines in the --log file keep their
// own "YYYY-MM-DD" style.
void CorvanLogTimestamp();
// Makes stream the log stream (standard output until then, and again after null). Returns 1.
int CorvanSetLogFile(FILE* stream);

// One whole log line: time stamp, " file:line: function ", level word, message, newline. The message's
// control characters are written as \xNN (EscapeControlBytes), so every line stays one line. The four
// pieces are written under one lock, so lines from two threads never interleave.
void CorvanLogLine(const char* file, int line, const char* function, int level, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

namespace tn {
// One time stamp, broken down in local time.
struct LogTime {
  int year, month, day, hour, minute, second, millisecond;
};
using LogClock = LogTime (*)();
// An absolute source path from the last "/src/", "/tests/", "/tools/" or "/bench/" on
// ("src/world/map/MapFile.cpp"), else its bare file name: log lines do not carry the folder the program
// was built in. A relative name is returned as it is. TN_LOG works it out when compiling.
constexpr const char* SourceName(const char* file) {
  // The compiler names a file by the absolute path it was given, which holds the checkout's folder; a
  // relative name is the log site's own choice.
  if (!file || file[0] != '/') return file ? file : "";
  const std::string_view path(file);
  // The project's top folder nearest to the file; the checkout may itself lie under a "src" folder.
  std::size_t top = std::string_view::npos;
  for (std::string_view root : {"/src/", "/tests/", "/tools/", "/bench/"}) {
    const std::size_t at = path.rfind(root);
    if (at != std::string_view::npos && (top == std::string_view::npos || at > top)) top = at;
  }
  if (top != std::string_view::npos) return file + top + 1;
  return file + path.rfind('/') + 1;
}
// The local time from one reading of the system clock.
LogTime SystemLogTime();
// Makes the time stamp read clock (null: the system clock again). Lets tests fix the time.
void SetLogClock(LogClock clock);
}  // namespace tn

// The shorthand every logging source uses; the source's name is trimmed once, by the compiler.
#define TN_LOG(level, ...) TN_LOG_AS(__func__, level, __VA_ARGS__)
// The same for a helper that logs for the operation its callers know by name (a map's load or save).
#define TN_LOG_AS(function, level, ...)                                                          \
  CorvanLogLine([] { constexpr const char* tnLogSource = tn::SourceName(__FILE__); return tnLogSource; }(), \
                __LINE__, (function), (level), __VA_ARGS__)
