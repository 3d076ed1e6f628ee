// The program's SDL log lines, in the log file and through SDL's own output: each message stays one line.
#include <gtest/gtest.h>

#include <SDL_log.h>

#include <ctime>
#include <string>

#include "engine/ProgramLog.h"

namespace {

std::string g_received;
void Receive(void*, int, SDL_LogPriority, const char* message) { g_received = message; }

TEST(ProgramLog, AMessageInTheLogFileIsOneLineWithItsControlCharactersEscaped) {
  const std::string line = FormatLogLine(0, 5, SDL_LOG_PRIORITY_INFO, "Map 'a\nb\r\x1b[2K\a\xc3\xbc.map' did not exist");
  EXPECT_EQ(line.substr(line.find(" INFO: ")), " INFO: Map 'a\\x0ab\\x0d\\x1b[2K\\x07\xc3\xbc.map' did not exist\n");
}

TEST(ProgramLog, SdlsOwnOutputGetsTheMessageEscaped) {
  SDL_LogOutputFunction before = nullptr;
  void* beforeData = nullptr;
  SDL_LogGetOutputFunction(&before, &beforeData);
  SDL_LogSetOutputFunction(Receive, nullptr);
  EscapeSdlLogMessages();
  EscapeSdlLogMessages();  // a second call changes nothing
  SDL_Log("Test mode: screenplay %s", "/tmp/a\nINFO: forged\x1b.demo");
  EXPECT_EQ(g_received, "Test mode: screenplay /tmp/a\\x0aINFO: forged\\x1b.demo");
  SDL_Log("Schlauch \xc3\xa4\xc3\xb6");
  EXPECT_EQ(g_received, "Schlauch \xc3\xa4\xc3\xb6");
  SDL_LogSetOutputFunction(before, beforeData);
}

}  // namespace
