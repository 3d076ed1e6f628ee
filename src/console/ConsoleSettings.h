// Where the TCP console listens: TN_PORT and TN_BIND from the environment.
#pragma once

#include <string>

constexpr int kDefaultConsolePort = 25000;
constexpr const char* kDefaultConsoleBind = "127.0.0.1";

// TN_PORT read like atoi; unset, or a value outside 1..65535, gives 25000.
int ConsolePortFromEnvironment();
// TN_BIND as an IPv4 or IPv6 address; unset gives 127.0.0.1, a value that is no address is refused
// with a log line. Only an explicit address opens the console to other machines.
std::string ConsoleBindFromEnvironment();

// The checks behind the two readers; null means the variable is unset.
int ConsolePortFromText(const char* text);
std::string ConsoleBindFromText(const char* text);
