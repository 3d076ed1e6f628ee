// Scoped flush-to-zero and denormals-are-zero for the simulation kernels; restores the caller's MXCSR.
#pragma once

#include <xmmintrin.h>

// Denormal results become zero (FTZ, bit 15) and denormal inputs count as zero (DAZ, bit 6), so
// tiny amounts of water never fall onto the slow denormal path. Only this thread's MXCSR changes.
class FloatingPointGuard {
 public:
  static constexpr unsigned kFlushToZero = 0x8000;
  static constexpr unsigned kDenormalsAreZero = 0x0040;

  FloatingPointGuard() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | kFlushToZero | kDenormalsAreZero); }
  ~FloatingPointGuard() { _mm_setcsr(saved_); }
  FloatingPointGuard(const FloatingPointGuard&) = delete;
  FloatingPointGuard& operator=(const FloatingPointGuard&) = delete;

  unsigned SavedControlWord() const { return saved_; }

 private:
  unsigned saved_;
};
