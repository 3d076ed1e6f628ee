// The program's log file: standard output, standard error and SDL's log lines with time stamps in one file.
#pragma once

#include <SDL_log.h>

#include <ctime>
#include <string>

// "VERBOSE", "DEBUG", "INFO", "WARN", "ERROR", "CRITICAL" for SDL priorities 1..6; "" otherwise.
const char* LogPriorityName(int priority);
// One log line: "%Y-%m-%d %H:%M:%S.mmm PRIORITY: message\n" (the date part empty without a local time);
// the message's control characters are written as \xNN, so the line stays one line.
std::string FormatLogLine(std::time_t seconds, int milliseconds, int priority, const char* message);
// SDL's log output while a log file is set: the line goes to standard error (the file), flushed at once.
void LogOutput(void* userdata, int category, SDL_LogPriority priority, const char* message);
// Empties or creates the file, reopens standard output and standard error on it (append, unbuffered)
// and installs LogOutput. False when the file cannot be created or a stream cannot be reopened.
bool SendOutputToLogFile(const std::string& path);
// Without a log file SDL writes its lines itself: its output goes on as it is, with the message's control
// characters written as \xNN, so that a name in a message cannot forge a line.
void EscapeSdlLogMessages();
