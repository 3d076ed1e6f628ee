// Writing standard output, standard error and SDL's log into the log file.
#include "engine/ProgramLog.h"

#include <chrono>
#include <cstdio>

#include "util/ControlCharacters.h"

namespace {
// SDL's output as it was before EscapeSdlLogMessages.
SDL_LogOutputFunction g_sdlOutput = nullptr;
// Handed back to the saved output on each call, since EscapedSdlOutput is installed with null user
// data of its own.
void* g_sdlOutputData = nullptr;

void EscapedSdlOutput(void*, int category, SDL_LogPriority priority, const char* message) {
  g_sdlOutput(g_sdlOutputData, category, priority, EscapeControlBytes(message ? message : "").c_str());
}
}  // namespace

const char* LogPriorityName(int priority) {
  static const char* const names[] = {"VERBOSE", "DEBUG", "INFO", "WARN", "ERROR", "CRITICAL"};
  // Priority 1 reads names[0] and 6 reads names[5]; 0 or 7 gives the empty string.
  return priority >= 1 && priority <= 6 ? names[priority - 1] : "";
}

std::string FormatLogLine(std::time_t seconds, int milliseconds, int priority, const char* message) {
  char stamp[32] = "";
  std::tm local{};
  if (localtime_r(&seconds, &local)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  // A full head such as "2024-01-02 03:04:05.678 CRITICAL: " takes 34 characters; the message is
  // appended outside this buffer, so its length is not cut.
  char head[64];
  std::snprintf(head, sizeof head, "%s.%03d %s: ", stamp, milliseconds, LogPriorityName(priority));
  return std::string(head) + EscapeControlBytes(message ? message : "") + "\n";
}

void LogOutput(void*, int, SDL_LogPriority priority, const char* message) {
  auto now = std::chrono::system_clock::now();
  auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  std::string line = FormatLogLine(std::chrono::system_clock::to_time_t(now), int(sinceEpoch % 1000), priority, message);
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

bool SendOutputToLogFile(const std::string& path) {
  // Mode "w" empties the file, and a path that cannot be opened is found here, before freopen
  // closes the standard streams.
  std::FILE* file = std::fopen(path.c_str(), "we");
  if (!file) return false;
  std::fclose(file);
  // Both streams have their own file position; append mode puts each write at the file's end, so
  // neither overwrites the other.
  if (!std::freopen(path.c_str(), "a", stdout) || !std::freopen(path.c_str(), "a", stderr)) return false;
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  SDL_LogSetOutputFunction(LogOutput, nullptr);
  return true;
}

void EscapeSdlLogMessages() {
  SDL_LogOutputFunction current = nullptr;
  void* data = nullptr;
  SDL_LogGetOutputFunction(&current, &data);
  // Wrapping EscapedSdlOutput again would make it call itself without end; LogOutput already
  // escapes through FormatLogLine.
  if (!current || current == EscapedSdlOutput || current == LogOutput) return;
  g_sdlOutput = current;
  g_sdlOutputData = data;
  SDL_LogSetOutputFunction(EscapedSdlOutput, nullptr);
}
