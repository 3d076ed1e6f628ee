// The in-house library's banner and self-test texts.
#include <gtest/gtest.h>

#include <string>

#include "util/CorvanLibrary.h"

namespace {
// Captures standard output around the banner and the self-test, in that order, and compares the
// whole text at once, so a changed space or line break fails too. The expected sizes are a fixed
// literal, with long at 4 bytes wherever the test runs.
TEST(CorvanLibrary, BannerAndSelfTestTexts) {
  ::testing::internal::CaptureStdout();
  CorvanBanner();
  CorvanSelfTest();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Corvan 0.0.0\n"
            "Corvanc-SelfTest\n\n"
            "Size of int   :   4 byte(s)\n"
            "Size of long  :   4 byte(s)\n"
            "Size of llong :   8 byte(s)\n"
            "Size of uint8_t : 1 byte(s)\n"
            "Size of uint16_t: 2 byte(s)\n"
            "Size of uint32_t: 4 byte(s)\n"
            "Size of char:     1 byte(s)\n"
            "Size of int8_t :  1 byte(s)\n"
            "Size of int16_t:  2 byte(s)\n"
            "Size of int32_t:  4 byte(s)\n");
  EXPECT_EQ(CorvanInit(), 1);
  EXPECT_EQ(CorvanSetOption(7), 1);
}
}  // namespace
