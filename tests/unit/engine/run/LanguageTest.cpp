// The language set-up of the run: the environment's locale for text, the "C" locale for numbers.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ScopedEnv.h"
#include "engine/TarnvelEngine.h"

namespace {
TEST(Language, NumbersKeepTheirDotUnderAGermanEnvironment) {
  tn::test::ScopedEnv all("LC_ALL", "de_DE.UTF-8");
  tn::test::ScopedEnv lang("LANG", "de_DE.UTF-8");
  const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  SetUpLanguage();
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  if (german) {
    EXPECT_EQ(std::string(std::setlocale(LC_CTYPE, nullptr)), "de_DE.UTF-8");
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", 1.25);
  EXPECT_STREQ(text, "1.25");
  EXPECT_EQ(std::strtod("2.5", nullptr), 2.5);
  std::setlocale(LC_ALL, "C");
}
}  // namespace
