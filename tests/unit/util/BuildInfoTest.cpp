// The build line names the product with its version and a YYYYMMDDhhmmss build stamp.
#include <gtest/gtest.h>

#include <string>

#include "util/BuildInfo.h"

TEST(BuildInfo, NamesProductAndVersion) { EXPECT_EQ(std::string(tn::ProgramName()), "TARNVEL 0.0.0"); }

TEST(BuildInfo, StampIsFourteenDigitsOfAPlausibleDate) {
  std::string stamp = tn::BuildStamp();
  ASSERT_EQ(stamp.size(), 14u);
  EXPECT_EQ(stamp.find_first_not_of("0123456789"), std::string::npos);
  int month = std::stoi(stamp.substr(4, 2));
  int day = std::stoi(stamp.substr(6, 2));
  EXPECT_GE(std::stoi(stamp.substr(0, 4)), 2024);
  EXPECT_TRUE(month >= 1 && month <= 12) << stamp;
  EXPECT_TRUE(day >= 1 && day <= 31) << stamp;
  EXPECT_LE(std::stoi(stamp.substr(8, 2)), 23);
}
