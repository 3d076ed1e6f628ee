// TN_PORT and TN_BIND: checked values with a log line for every refused one.
#include "console/ConsoleSettings.h"

#include <boost/asio/ip/address.hpp>

#include <cstdlib>

#include "util/CorvanLog.h"

int ConsolePortFromText(const char* text) {
  if (!text) return kDefaultConsolePort;
  long port = 0;
  const char* c = text;
  for (; *c >= '0' && *c <= '9' && port <= 65535; ++c) port = port * 10 + (*c - '0');
  if (c == text || *c != '\0' || port < 1 || port > 65535) {
    TN_LOG(LogWarn, "TN_PORT '%s' is no port number (1-65535), using %d", text, kDefaultConsolePort);
    return kDefaultConsolePort;
  }
  return static_cast<int>(port);
}

std::string ConsoleBindFromText(const char* text) {
  if (!text) return kDefaultConsoleBind;
  boost::system::error_code error;
  boost::asio::ip::make_address(text, error);
  if (error) {
    TN_LOG(LogWarn, "TN_BIND '%s' is no IP address, using %s", text, kDefaultConsoleBind);
    return kDefaultConsoleBind;
  }
  return text;
}

int ConsolePortFromEnvironment() { return ConsolePortFromText(std::getenv("TN_PORT")); }

std::string ConsoleBindFromEnvironment() { return ConsoleBindFromText(std::getenv("TN_BIND")); }
