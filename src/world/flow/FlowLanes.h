// Four-float lanes for the flow kernels, and the scalar forms that give bit-identical results.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <cstring>

namespace tn {

typedef float Lane4 __attribute__((vector_size(16)));
typedef int32_t Mask4 __attribute__((vector_size(16)));
typedef double Double4 __attribute__((vector_size(32)));

// A cell counts as wet from this much water on; wet flags are set above it.
constexpr float kWetMass = 1e-4f;

inline Lane4 Load4(const float* p) {
  Lane4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void Store4(float* p, Lane4 v) { std::memcpy(p, &v, sizeof v); }
inline Lane4 Splat4(float a) { return Lane4{a, a, a, a}; }

// Min and Max pick the same operand in scalar and lane form, so the block kernels and the
// one-cell kernels agree bit for bit (signed zeros included).
inline float Min(float a, float b) { return a < b ? a : b; }
inline float Max(float a, float b) { return a > b ? a : b; }
inline Lane4 Min(Lane4 a, Lane4 b) { return a < b ? a : b; }
inline Lane4 Max(Lane4 a, Lane4 b) { return a > b ? a : b; }
inline Lane4 Select(Mask4 m, Lane4 a, Lane4 b) { return m ? a : b; }

// -1 in every lane whose byte is not 0 (a solid cell), else 0.
inline Mask4 SolidMask4(const uint8_t* kind) {
  int32_t word;
  std::memcpy(&word, kind, sizeof word);
  const __m128i zero = _mm_setzero_si128();
  __m128i v = _mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero);
  v = _mm_unpacklo_epi16(v, zero);
  return Mask4(_mm_cmpgt_epi32(v, zero));
}

inline bool AnyLane(Mask4 m) { return _mm_movemask_ps(_mm_castsi128_ps(__m128i(m))) != 0; }
// Bit j set for every lane j whose mask is set.
inline int LaneBits(Mask4 m) { return _mm_movemask_ps(_mm_castsi128_ps(__m128i(m))); }
// The mask whose lane j is set when bit j of bits is (built without writing single lanes, which
// would stall the next vector read of the same value).
inline Mask4 MaskFromBits(int bits) {
  const __m128i lanes = _mm_set_epi32(8, 4, 2, 1);
  return Mask4(_mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(bits), lanes), lanes));
}

// 0xff in the byte of every lane whose mask is set (lane 0 in the lowest byte).
inline uint32_t ByteMask4(Mask4 m) {
  const __m128i words = _mm_packs_epi32(__m128i(m), __m128i(m));
  return uint32_t(_mm_cvtsi128_si32(_mm_packs_epi16(words, words)));
}
inline uint32_t LoadBytes4(const uint8_t* p) {
  uint32_t bytes;
  std::memcpy(&bytes, p, sizeof bytes);
  return bytes;
}
inline void StoreBytes4(uint8_t* p, uint32_t bytes) { std::memcpy(p, &bytes, sizeof bytes); }
inline uint64_t LoadBytes8(const uint8_t* p) {
  uint64_t bytes;
  std::memcpy(&bytes, p, sizeof bytes);
  return bytes;
}
inline void StoreBytes8(uint8_t* p, uint64_t bytes) { std::memcpy(p, &bytes, sizeof bytes); }
// Wet flags of four cells: set to `wet` where `update` is set, the others kept.
inline void UpdateFlags4(uint8_t* flags, Mask4 update, Mask4 wet) {
  const uint32_t keep = LoadBytes4(flags) & ~ByteMask4(update);
  StoreBytes4(flags, keep | (ByteMask4(update & wet) & 0x01010101u));
}
// Wet flags of four cells: set to 1 where `wet` is set, the others kept.
inline void RaiseFlags4(uint8_t* flags, Mask4 wet) {
  StoreBytes4(flags, LoadBytes4(flags) | (ByteMask4(wet) & 0x01010101u));
}

inline float HorizontalMax(Lane4 v) { return Max(Max(v[0], v[1]), Max(v[2], v[3])); }

inline Lane4 Abs(Lane4 v) { return v < 0.0f ? -v : v; }
inline float Abs(float v) { return v < 0.0f ? -v : v; }

// True when all n floats are exactly 0 (bit patterns; -0 counts as not empty, which only costs a scan).
inline bool AllZero(const float* p, int n) {
  // Four floats a step as one integer vector (the blocks are 8, 16 or 17 long), then the tail.
  __m128i lanes = _mm_setzero_si128();
  int i = 0;
  for (; i + 4 <= n; i += 4) lanes = _mm_or_si128(lanes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(lanes, _mm_setzero_si128())) != 0xffff) return false;
  uint32_t any = 0;
  for (; i < n; ++i) {
    uint32_t bits;
    std::memcpy(&bits, p + i, sizeof bits);
    any |= bits;
  }
  return any == 0;
}

// Bit j set for every value j of the N (a multiple of four, at most 64) for which test, given four
// values at a time, sets lane j: for instance [](Lane4 v) { return v > 0.0f; }.
template <int N, class Test>
inline uint64_t LaneTestBits(const float* values, Test&& test) {
  static_assert(N % 4 == 0 && N <= 64);
  uint64_t bits = 0;
  #pragma GCC unroll 16
  for (int j = 0; j < N; j += 4) bits |= uint64_t(LaneBits(test(Load4(values + j)))) << j;
  return bits;
}
// Bit j set for every byte j of the N (8 or 16) that equals value.
template <int N>
inline int EqualByteBits(const uint8_t* bytes, uint8_t value) {
  static_assert(N == 8 || N == 16);
  const __m128i v = N == 8 ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes))
                           : _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(char(value)))) & ((1 << N) - 1);
}
inline bool AllZeroBytes(const uint8_t* p, int n) {
  uint64_t any = 0;
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, sizeof word);
    any |= word;
  }
  for (; i < n; ++i) any |= p[i];
  return any == 0;
}

// Eight-float lanes for the same kernels on machines with AVX2. Most of these helpers use only
// generic vector code and SSE2 and are always inlined, also in an unoptimised build: they become part
// of the kernels' functions compiled for AVX2, the only places they run. Called out of line from
// there, a 32-byte vector would be passed in a register on one side and in memory on the other.
// The mask helpers below that GCC would build from halves carry the AVX2 target themselves: called
// out of line (unoptimised), both sides are then AVX2 functions and agree.
// (The build passes -Wno-psabi: GCC's note on that convention concerns calls these helpers never make.)
typedef float Lane8 __attribute__((vector_size(32)));
typedef int32_t Mask8 __attribute__((vector_size(32)));

[[gnu::always_inline]] inline Lane8 Load8(const float* p) {
  Lane8 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
[[gnu::always_inline]] inline void Store8(float* p, const Lane8& v) { std::memcpy(p, &v, sizeof v); }
// Made from four lanes: GCC lowers an eight-float constructor in this (non-AVX) header to single
// inserts before the helper is inlined, and the AVX2 kernels would build every constant lane by lane.
[[gnu::always_inline]] inline Lane8 Splat8(float a) {
  const Lane4 four = {a, a, a, a};
  return __builtin_shufflevector(four, four, 0, 0, 0, 0, 0, 0, 0, 0);
}
[[gnu::always_inline]] inline Lane8 Min(const Lane8& a, const Lane8& b) { return a < b ? a : b; }
[[gnu::always_inline]] inline Lane8 Max(const Lane8& a, const Lane8& b) { return a > b ? a : b; }
// -1 in every lane whose byte is not 0 (a solid cell), else 0.
[[gnu::target("avx2")]] inline Mask8 SolidMask8(const uint8_t* kind) {
  const __m256i wide = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(kind)));
  return Mask8(_mm256_cmpgt_epi32(wide, _mm256_setzero_si256()));
}
// Bit j set for every lane j whose mask is set.
[[gnu::target("avx2")]] inline int LaneBits(const Mask8& m) { return _mm256_movemask_ps(__m256(m)); }
[[gnu::target("avx2")]] inline bool AnyLane(const Mask8& m) { return LaneBits(m) != 0; }
[[gnu::always_inline]] inline Mask8 MaskFromBits8(int bits) {
  const Mask8 lanes = {1, 2, 4, 8, 16, 32, 64, 128};
  return (lanes & bits) == lanes;
}
// The first and the last four lanes of eight.
[[gnu::always_inline]] inline Lane4 LowHalf(const Lane8& v) { return __builtin_shufflevector(v, v, 0, 1, 2, 3); }
[[gnu::always_inline]] inline Lane4 HighHalf(const Lane8& v) { return __builtin_shufflevector(v, v, 4, 5, 6, 7); }

// The lane width as a type, for kernels written once for both widths.
struct Lanes4 {
  using Lane = Lane4;
  using Mask = Mask4;
  static constexpr int N = 4;
  static Lane Load(const float* p) { return Load4(p); }
  static void Store(float* p, Lane v) { Store4(p, v); }
  static Lane Splat(float a) { return Splat4(a); }
  static Mask Solid(const uint8_t* kind) { return SolidMask4(kind); }
  static Mask FromBits(int bits) { return MaskFromBits(bits); }
  static Mask None() { return Mask{0, 0, 0, 0}; }
};

struct Lanes8 {
  using Lane = Lane8;
  using Mask = Mask8;
  static constexpr int N = 8;
  [[gnu::always_inline]] static Lane Load(const float* p) { return Load8(p); }
  [[gnu::always_inline]] static void Store(float* p, const Lane& v) { Store8(p, v); }
  [[gnu::always_inline]] static Lane Splat(float a) { return Splat8(a); }
  [[gnu::always_inline]] static Mask Solid(const uint8_t* kind) { return SolidMask8(kind); }
  [[gnu::always_inline]] static Mask FromBits(int bits) { return MaskFromBits8(bits); }
  [[gnu::always_inline]] static Mask None() { return Mask{0, 0, 0, 0, 0, 0, 0, 0}; }
};

// Whether the flow kernels run eight lanes wide: on by default where the processor has AVX2.
bool WideLanes();
// Chooses the width (tests run both); asking for eight lanes without AVX2 keeps four. Returns the
// width in use afterwards.
bool SetWideLanes(bool wide);

// The float sum a + b and its exact rounding error (Knuth's two-sum; exact without overflow).
inline float TwoSum(float a, float b, float& error) {
  float s = a + b;
  float bb = s - a;
  error = (a - (s - bb)) + (b - bb);
  return s;
}
inline Lane4 TwoSum(Lane4 a, Lane4 b, Lane4& error) {
  Lane4 s = a + b;
  Lane4 bb = s - a;
  error = (a - (s - bb)) + (b - bb);
  return s;
}
[[gnu::always_inline]] inline Lane8 TwoSum(const Lane8& a, const Lane8& b, Lane8& error) {
  const Lane8 s = a + b;
  const Lane8 bb = s - a;
  error = (a - (s - bb)) + (b - bb);
  return s;
}

}  // namespace tn
