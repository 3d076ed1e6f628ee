// The log facility: one stream, a time stamp from a single clock reading, a lock per line.
#include "util/CorvanLog.h"

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <ctime>
#include <mutex>
#include <string>

#include "util/ControlCharacters.h"

namespace {
FILE* g_logStream = nullptr;
std::atomic<tn::LogClock> g_logClock{tn::SystemLogTime};
std::recursive_mutex g_logMutex;

FILE* logStream() {
  if (!g_logStream) g_logStream = stdout;
  return g_logStream;
}

const char* levelWord(int level) {
  switch (level) {
    case LogError: return "error: ";
    case LogWarn: return "warn: ";
    case LogInfo: return "info: ";
    default: return "";
  }
}

// The message as printf makes it, whatever its length.
std::string Formatted(const char* format, va_list args) {
  char small[512];
  va_list measure;
  va_copy(measure, args);
  const int length = std::vsnprintf(small, sizeof small, format, measure);
  va_end(measure);
  if (length < 0) return {};
  if (std::size_t(length) < sizeof small) return std::string(small, std::size_t(length));
  std::string text(std::size_t(length), '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}

int vlog(int level, const char* format, va_list args) {
  FILE* out = logStream();
  std::fputs(levelWord(level), out);
  std::vfprintf(out, format, args);
  return std::fflush(out);
}
}  // namespace

int CorvanLog(int level, const char* format, ...) {
  std::lock_guard lock(g_logMutex);
  va_list args;
  va_start(args, format);
  int result = vlog(level, format, args);
  va_end(args);
  return result;
}

void CorvanLogTimestamp() {
  std::lock_guard lock(g_logMutex);
  tn::LogTime t = g_logClock.load()();
  std::fprintf(logStream(), "%d.%02d.%02d %02d:%02d:%02d.%03ld", t.year, t.month, t.day, t.hour, t.minute,
               t.second, long(t.millisecond));
}

int CorvanSetLogFile(FILE* stream) {
  std::lock_guard lock(g_logMutex);
  g_logStream = stream;
  return 1;
}

void CorvanLogLine(const char* file, int line, const char* function, int level, const char* format, ...) {
  std::lock_guard lock(g_logMutex);
  CorvanLogTimestamp();
  CorvanLog(-1, " %s:%d: %s ", file, line, function);
  va_list args;
  va_start(args, format);
  // Names in the message (a map's file name, a client's words) may hold a newline or ESC: escaped as
  // replies show them, they can neither forge a line of their own nor drive the reader's terminal.
  const std::string message = EscapeControlBytes(Formatted(format, args));
  va_end(args);
  CorvanLog(level, "%s", message.c_str());
  CorvanLog(-1, "\n");
}

namespace tn {
LogTime SystemLogTime() {
  // One reading of the clock gives both the calendar time and the milliseconds, so the
  // milliseconds never belong to another second than the rest of the stamp.
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  std::tm local{};
  localtime_r(&seconds, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
          static_cast<int>(sinceEpoch % 1000)};
}

void SetLogClock(LogClock clock) { g_logClock = clock ? clock : SystemLogTime; }
}  // namespace tn
