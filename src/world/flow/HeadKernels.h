// The per-cell rules of the head computation, as 16-cell blocks and one-cell forms with equal results.
#pragma once

#include <cstdint>

#include "world/flow/FlowLanes.h"

namespace tn {

// A wet cell counts as full from this mass on; a confined cell holds at least kConfinedMass.
constexpr float kFullMass = 0.99f;
constexpr float kConfinedMass = 0.5f;

// Column pass of one cell: does the cell continue the water chain of the cell below, and with
// what count and compression? wide() is asked only for a partial cell that could continue it.
template <class Wide>
inline void HeadColumnCell(float m, float mb, float countBelow, float compressionBelow, bool solid, bool solidBelow,
                           float& outCount, float& outCompression, Wide&& wide) {
  const bool continues = !solid && !solidBelow && mb >= kWetMass && (m >= kFullMass || (m >= kWetMass && wide()));
  outCount = continues ? countBelow + 1.0f : 0.0f;
  outCompression = continues ? (compressionBelow + mb) - (1.0f + 0.02f * m) : 0.0f;
}

// HeadColumnCell for 16 cells; wide(x) is asked with the column x = first + lane.
template <class V, class Wide>
[[gnu::always_inline]] inline void HeadColumnLanes(const float* mass, const float* massBelow, const float* countBelow,
                                                   const float* compressionBelow, const uint8_t* kind,
                                                   const uint8_t* kindBelow, float* outCount, float* outCompression,
                                                   int first, Wide& wide) {
  using Lane = typename V::Lane;
  using Mask = typename V::Mask;
  #pragma GCC unroll 4
  for (int i = 0; i < 16; i += V::N) {
    const Lane m = V::Load(mass + i);
    const Lane mb = V::Load(massBelow + i);
    const Mask base = ~(V::Solid(kind + i) | V::Solid(kindBelow + i)) & (mb >= kWetMass);
    const Mask full = m >= kFullMass;
    Mask continues = base & full;
    const int ask = LaneBits(base & ~full & (m >= kWetMass));
    if (ask) {
      int wideBits = 0;
      for (int j = 0; j < V::N; ++j) {
        if ((ask >> j & 1) && wide(first + i + j)) wideBits |= 1 << j;
      }
      continues |= V::FromBits(wideBits);
    }
    const Lane count = V::Load(countBelow + i) + 1.0f;
    const Lane compression = (V::Load(compressionBelow + i) + mb) - (1.0f + 0.02f * m);
    V::Store(outCount + i, continues ? count : V::Splat(0.0f));
    V::Store(outCompression + i, continues ? compression : V::Splat(0.0f));
  }
}
template <class Wide>
inline void HeadColumnBlock(const float* mass, const float* massBelow, const float* countBelow,
                            const float* compressionBelow, const uint8_t* kind, const uint8_t* kindBelow,
                            float* outCount, float* outCompression, int first, Wide&& wide) {
  HeadColumnLanes<Lanes4>(mass, massBelow, countBelow, compressionBelow, kind, kindBelow, outCount, outCompression,
                          first, wide);
}
template <class Wide>
__attribute__((target("avx2"))) inline void HeadColumnBlock8(const float* mass, const float* massBelow,
                                                             const float* countBelow, const float* compressionBelow,
                                                             const uint8_t* kind, const uint8_t* kindBelow,
                                                             float* outCount, float* outCompression, int first,
                                                             Wide&& wide) {
  HeadColumnLanes<Lanes8>(mass, massBelow, countBelow, compressionBelow, kind, kindBelow, outCount, outCompression,
                          first, wide);
}

// The working rows of one row pass: the row above's weights and counts, and this row's buffers.
struct HeadRow {
  int y, x0, x1;
  const float* weightAbove;  // of the row above
  const float* countAbove;
  float* weight;  // of this row
  float* count;
  float* head;
  float* conductance;
};

// The row pass's chain step for one cell: weight and count resting on it, its head and conductance.
// wideAbove() is asked only for a partial cell above that carries weight over a wet open cell.
template <class WideAbove>
inline void HeadChainCell(float ma, float wa, float ca, bool aboveSolid, float m, bool solid, float countBelow,
                          float compression, float stabilisation, float& weight, float& count, float& head,
                          float& conductance, WideAbove&& wideAbove) {
  const bool aboveWet = ma >= kWetMass;
  const bool aboveFull = ma >= kFullMass;
  if (!aboveSolid && aboveWet) {
    weight = (aboveFull ? wa : 0.0f) + ma;
    count = (aboveFull ? ca : 0.0f) + 1.0f;
  } else {
    weight = 0.0f;
    count = 0.0f;
  }
  if (!aboveSolid && aboveWet && !aboveFull && wa != 0.0f && !solid && m >= kWetMass && wideAbove()) {
    weight = wa + ma;
    count = ca + 1.0f;
  }
  head = weight + compression;
  conductance = Min(0.2f, stabilisation / ((countBelow + count) + 1.0f));
}

// HeadChainCell for 16 cells. Returns true when some cell of the block is open, holds at least
// kConfinedMass and lies under a solid cell (the start of a confined chain).
template <class V, class WideAbove>
[[gnu::always_inline]] inline bool HeadChainLanes(const float* ma, const float* wa, const float* ca,
                                                  const uint8_t* aboveKind, const float* mass, const uint8_t* kind,
                                                  const float* countBelow, const float* compression,
                                                  float stabilisation, float* weight, float* count, float* head,
                                                  float* conductance, int first, WideAbove& wideAbove) {
  using Lane = typename V::Lane;
  using Mask = typename V::Mask;
  Mask confinedStart = V::None();
  #pragma GCC unroll 4
  for (int i = 0; i < 16; i += V::N) {
    const Lane mAbove = V::Load(ma + i);
    const Lane wAbove = V::Load(wa + i);
    const Lane cAbove = V::Load(ca + i);
    const Lane m = V::Load(mass + i);
    const Mask aboveSolid = V::Solid(aboveKind + i);
    const Mask solid = V::Solid(kind + i);
    const Mask aboveOpenWet = ~aboveSolid & (mAbove >= kWetMass);
    const Mask aboveFull = mAbove >= kFullMass;
    Lane w = aboveOpenWet ? (aboveFull ? wAbove : V::Splat(0.0f)) + mAbove : V::Splat(0.0f);
    Lane c = aboveOpenWet ? (aboveFull ? cAbove : V::Splat(0.0f)) + 1.0f : V::Splat(0.0f);
    const int ask = LaneBits(aboveOpenWet & ~aboveFull & (wAbove != 0.0f) & ~solid & (m >= kWetMass));
    if (ask) {
      int wideBits = 0;
      for (int j = 0; j < V::N; ++j) {
        if ((ask >> j & 1) && wideAbove(first + i + j)) wideBits |= 1 << j;
      }
      // The chain passes through a partial cell of a wide surface.
      const Mask through = V::FromBits(wideBits);
      w = through ? wAbove + mAbove : w;
      c = through ? cAbove + 1.0f : c;
    }
    confinedStart |= ~solid & (m >= kConfinedMass) & aboveSolid;
    V::Store(weight + i, w);
    V::Store(count + i, c);
    V::Store(head + i, w + V::Load(compression + i));
    V::Store(conductance + i, Min(V::Splat(0.2f), stabilisation / ((V::Load(countBelow + i) + c) + 1.0f)));
  }
  return AnyLane(confinedStart);
}
template <class WideAbove>
inline bool HeadChainBlock(const float* ma, const float* wa, const float* ca, const uint8_t* aboveKind,
                           const float* mass, const uint8_t* kind, const float* countBelow, const float* compression,
                           float stabilisation, float* weight, float* count, float* head, float* conductance,
                           int first, WideAbove&& wideAbove) {
  return HeadChainLanes<Lanes4>(ma, wa, ca, aboveKind, mass, kind, countBelow, compression, stabilisation, weight,
                                count, head, conductance, first, wideAbove);
}
template <class WideAbove>
__attribute__((target("avx2"))) inline bool HeadChainBlock8(const float* ma, const float* wa, const float* ca,
                                                            const uint8_t* aboveKind, const float* mass,
                                                            const uint8_t* kind, const float* countBelow,
                                                            const float* compression, float stabilisation,
                                                            float* weight, float* count, float* head,
                                                            float* conductance, int first, WideAbove&& wideAbove) {
  return HeadChainLanes<Lanes8>(ma, wa, ca, aboveKind, mass, kind, countBelow, compression, stabilisation, weight,
                                count, head, conductance, first, wideAbove);
}

}  // namespace tn
