// The build line names the program and its version.
#include <gtest/gtest.h>

#include <string>

#include "BuildInfo.h"

TEST(BuildInfo, NamesProgramAndVersion) {
  EXPECT_EQ(std::string(tn::ProgramName()), std::string("Tarnvel ") + TN_VERSION);
  EXPECT_FALSE(std::string(tn::BuildStamp()).empty());
}
