// TN_PORT read like atoi; TN_BIND checked, with a log line when it is refused.
#include "console/ConsoleSettings.h"

#include <boost/asio/ip/address.hpp>

#include <cstdlib>

#include "util/CorvanLog.h"

int ConsolePortFromText(const char* text) {
  if (!text) return kDefaultConsolePort;
  // Read like atoi (leading blanks, a sign, the digits up to the first other byte), but without its
  // overflow: strtol saturates, and anything outside 1..65535 is the default port.
  const long port = std::strtol(text, nullptr, 10);
  return port >= 1 && port <= 65535 ? static_cast<int>(port) : kDefaultConsolePort;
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
