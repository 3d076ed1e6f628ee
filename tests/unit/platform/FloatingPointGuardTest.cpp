// The floating-point guard flushes denormals inside its scope and restores the control word after.
#include <gtest/gtest.h>

#include <cfloat>

#include "platform/FloatingPointGuard.h"

namespace {
float Halve(float value) {
  volatile float half = value / 2.0f;  // computed at run time, under the current MXCSR
  return half;
}

TEST(FloatingPointGuard, FlushesDenormalsAndRestores) {
  const unsigned before = _mm_getcsr();
  volatile float smallest = FLT_MIN;
  {
    FloatingPointGuard guard;
    EXPECT_EQ(guard.SavedControlWord(), before);
    EXPECT_EQ(_mm_getcsr() & 0x8040u, 0x8040u);
    EXPECT_EQ(Halve(smallest), 0.0f);  // FTZ: a denormal result becomes zero
    volatile float denormal = FLT_MIN / 4.0f;
    EXPECT_EQ(denormal * 1.0f, 0.0f);  // constant folding made it denormal; DAZ reads it as zero
  }
  EXPECT_EQ(_mm_getcsr(), before);
  EXPECT_GT(Halve(smallest), 0.0f);
}

TEST(FloatingPointGuard, NestedGuardsRestoreInOrder) {
  const unsigned before = _mm_getcsr();
  {
    FloatingPointGuard outer;
    const unsigned inside = _mm_getcsr();
    {
      FloatingPointGuard inner;
      EXPECT_EQ(inner.SavedControlWord(), inside);
    }
    EXPECT_EQ(_mm_getcsr(), inside);
  }
  EXPECT_EQ(_mm_getcsr(), before);
}
}  // namespace
