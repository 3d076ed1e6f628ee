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
template <class Wide>
inline void HeadColumnBlock(const float* mass, const float* massBelow, const float* countBelow,
                            const float* compressionBelow, const uint8_t* kind, const uint8_t* kindBelow,
                            float* outCount, float* outCompression, int first, Wide&& wide) {
  #pragma GCC unroll 4
  for (int i = 0; i < 16; i += 4) {
    const Lane4 m = Load4(mass + i);
    const Lane4 mb = Load4(massBelow + i);
    const Mask4 base = ~(SolidMask4(kind + i) | SolidMask4(kindBelow + i)) & (mb >= kWetMass);
    const Mask4 full = m >= kFullMass;
    Mask4 continues = base & full;
    const int ask = LaneBits(base & ~full & (m >= kWetMass));
    if (ask) {
      int wideBits = 0;
      for (int j = 0; j < 4; ++j) {
        if ((ask >> j & 1) && wide(first + i + j)) wideBits |= 1 << j;
      }
      continues |= MaskFromBits(wideBits);
    }
    const Lane4 count = Load4(countBelow + i) + 1.0f;
    const Lane4 compression = (Load4(compressionBelow + i) + mb) - (1.0f + 0.02f * m);
    Store4(outCount + i, continues ? count : Splat4(0.0f));
    Store4(outCompression + i, continues ? compression : Splat4(0.0f));
  }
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
template <class WideAbove>
inline bool HeadChainBlock(const float* ma, const float* wa, const float* ca, const uint8_t* aboveKind,
                           const float* mass, const uint8_t* kind, const float* countBelow, const float* compression,
                           float stabilisation, float* weight, float* count, float* head, float* conductance,
                           int first, WideAbove&& wideAbove) {
  Mask4 confinedStart = {0, 0, 0, 0};
  #pragma GCC unroll 4
  for (int i = 0; i < 16; i += 4) {
    const Lane4 mAbove = Load4(ma + i);
    const Lane4 wAbove = Load4(wa + i);
    const Lane4 cAbove = Load4(ca + i);
    const Lane4 m = Load4(mass + i);
    const Mask4 aboveSolid = SolidMask4(aboveKind + i);
    const Mask4 solid = SolidMask4(kind + i);
    const Mask4 aboveOpenWet = ~aboveSolid & (mAbove >= kWetMass);
    const Mask4 aboveFull = mAbove >= kFullMass;
    Lane4 w = aboveOpenWet ? (aboveFull ? wAbove : Splat4(0.0f)) + mAbove : Splat4(0.0f);
    Lane4 c = aboveOpenWet ? (aboveFull ? cAbove : Splat4(0.0f)) + 1.0f : Splat4(0.0f);
    const int ask = LaneBits(aboveOpenWet & ~aboveFull & (wAbove != 0.0f) & ~solid & (m >= kWetMass));
    if (ask) {
      int wideBits = 0;
      for (int j = 0; j < 4; ++j) {
        if ((ask >> j & 1) && wideAbove(first + i + j)) wideBits |= 1 << j;
      }
      // The chain passes through a partial cell of a wide surface.
      const Mask4 through = MaskFromBits(wideBits);
      w = through ? wAbove + mAbove : w;
      c = through ? cAbove + 1.0f : c;
    }
    confinedStart |= ~solid & (m >= kConfinedMass) & aboveSolid;
    Store4(weight + i, w);
    Store4(count + i, c);
    Store4(head + i, w + Load4(compression + i));
    Store4(conductance + i, Min(Splat4(0.2f), stabilisation / ((Load4(countBelow + i) + c) + 1.0f)));
  }
  return AnyLane(confinedStart);
}

}  // namespace tn
