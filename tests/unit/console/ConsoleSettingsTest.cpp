// TN_PORT read like atoi and TN_BIND: accepted values pass, everything else falls back to the default.
#include <gtest/gtest.h>

#include "console/ConsoleSettings.h"

namespace {

TEST(ConsoleSettings, PortIsReadLikeAtoiAndFallsBackOutside1To65535) {
  struct Case {
    const char* text;
    int port;
  };
  // Text that yields no digits, such as "abc" or "", reads as 0 and so falls back like "0" does,
  // while "80x" keeps the 80 before the first other character. The twenty-digit rows exceed 64
  // bits: they must end at 25000, not wrap into a valid port.
  const Case cases[] = {
      {nullptr, 25000}, {"8080", 8080}, {"1", 1},       {"65535", 65535}, {"0", 25000},
      {"70000", 25000}, {"-5", 25000},  {"abc", 25000}, {"", 25000},      {"80x", 80},
      {" 80", 80},      {"+8080", 8080}, {"99999999999999999999", 25000}, {"-99999999999999999999", 25000},
  };
  for (const Case& c : cases) EXPECT_EQ(ConsolePortFromText(c.text), c.port) << (c.text ? c.text : "(unset)");
}

TEST(ConsoleSettings, BindIsLoopbackUnlessAnAddressIsNamed) {
  struct Case {
    const char* text;
    const char* address;
  };
  // Only numeric addresses count as named: "localhost" yields the default, and 999 is too large
  // for an IPv4 part.
  const Case cases[] = {
      {nullptr, "127.0.0.1"},   {"0.0.0.0", "0.0.0.0"}, {"192.168.1.5", "192.168.1.5"}, {"::1", "::1"},
      {"localhost", "127.0.0.1"}, {"999.1.1.1", "127.0.0.1"}, {"", "127.0.0.1"},
  };
  for (const Case& c : cases) EXPECT_EQ(ConsoleBindFromText(c.text), c.address) << (c.text ? c.text : "(unset)");
}

}  // namespace
