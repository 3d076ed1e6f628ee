// The per-face and per-cell formulas of the horizontal flow, each as a 16-wide block and a one-cell form.
#pragma once

#include <cstdint>

#include "world/flow/FlowLanes.h"
#include "world/flow/FlowTuning.h"

namespace tn {

// Share of two stacked cells' water that the lower one holds at rest: all of it up to a total of 1,
// beyond that 1 + 0.02 x the upper cell. The downward and the upward move both settle towards it,
// and it is the rest state the head assumes (compression 0), so a deep lake can come to rest.
inline float StableLowerShare(float total) {
  if (total <= 1.0f) return 1.0f;
  return (0.02f * total + 1.0f) * 0.98039216f;
}
inline Lane4 StableLowerShare(Lane4 total) {
  Lane4 compressed = (0.02f * total + 1.0f) * 0.98039216f;
  return total <= 1.0f ? Splat4(1.0f) : compressed;
}

[[gnu::always_inline]] inline Lane8 StableLowerShare(const Lane8& total) {
  Lane8 compressed = (0.02f * total + 1.0f) * 0.98039216f;
  return total <= 1.0f ? Splat8(1.0f) : compressed;
}
// Three quarters of a room above 0.01 (damps the last steps of settling); negative room is none.
inline float DampedRoom(float room) {
  if (room > 0.01f) room = 0.75f * room;
  return Max(room, 0.0f);
}
inline Lane4 DampedRoom(Lane4 room) {
  room = room > 0.01f ? 0.75f * room : room;
  return Max(room, Splat4(0.0f));
}
[[gnu::always_inline]] inline Lane8 DampedRoom(const Lane8& room) {
  const Lane8 damped = room > 0.01f ? 0.75f * room : room;
  return Max(damped, Splat8(0.0f));
}
// Half of two cells' water plus the 0.02 of compression: the share of a cell in a confined channel.
inline float EvenShare(float total) { return (total + 0.02f) * 0.5f; }
inline Lane4 EvenShare(Lane4 total) { return (total + 0.02f) * 0.5f; }
[[gnu::always_inline]] inline Lane8 EvenShare(const Lane8& total) { return (total + 0.02f) * 0.5f; }

// How much cell m sinks into the cell below it (mb) in one tick.
inline float SettleCell(float m, float mb, bool solid, bool solidBelow, float cap) {
  if (m < kWetMass || solid || solidBelow) return 0.0f;
  float room = DampedRoom(StableLowerShare(m + mb) - mb);
  return Min(Min(m, cap), room);
}

// SettleCell for 16 cells: mass, massBelow and the two kind rows start at the block's first cell.
template <class V>
[[gnu::always_inline]] inline void SettleLanes(const float* mass, const float* massBelow, const uint8_t* kind,
                                               const uint8_t* kindBelow, float cap, float* out) {
  #pragma GCC unroll 4
  for (int i = 0; i < 16; i += V::N) {
    const typename V::Lane m = V::Load(mass + i);
    const typename V::Lane mb = V::Load(massBelow + i);
    const typename V::Mask blocked = (m < kWetMass) | V::Solid(kind + i) | V::Solid(kindBelow + i);
    const typename V::Lane room = DampedRoom(StableLowerShare(m + mb) - mb);
    const typename V::Lane move = Min(Min(m, V::Splat(cap)), room);
    V::Store(out + i, blocked ? V::Splat(0.0f) : move);
  }
}
inline void SettleBlock(const float* mass, const float* massBelow, const uint8_t* kind, const uint8_t* kindBelow,
                        float cap, float* out) {
  SettleLanes<Lanes4>(mass, massBelow, kind, kindBelow, cap, out);
}
__attribute__((target("avx2"))) inline void SettleBlock8(const float* mass, const float* massBelow,
                                                         const uint8_t* kind, const uint8_t* kindBelow, float cap,
                                                         float* out) {
  SettleLanes<Lanes8>(mass, massBelow, kind, kindBelow, cap, out);
}

// The sideways flux a face would carry before the limiter. Inputs are those of the face's left cell
// (index 0) and right cell (index 1); fluxLeft, flux and fluxRight are last tick's fluxes of the
// face left of it, the face itself and the face right of it.
inline float FluxCandidateFace(float m0, float m1, float head0, float head1, float cond0, float cond1,
                               float fluxLeft, float flux, float fluxRight, const FlowTuning& tuning) {
  bool wet0 = m0 >= kWetMass;
  bool wet1 = m1 >= kWetMass;
  float h0 = wet0 ? head0 : 0.0f;
  float h1 = wet1 ? head1 : 0.0f;
  float c0 = wet0 ? cond0 : 0.2f;
  float c1 = wet1 ? cond1 : 0.2f;
  float d = h0 - h1;
  float band = tuning.deadBand;
  float clamped = d < -band ? -band : (d > band ? band : d);
  float pressure = d - clamped;
  return ((tuning.momentum * flux + 0.2f * (m0 - m1)) + pressure * Min(c0, c1)) +
         tuning.viscosity * ((fluxLeft + fluxRight) - 2.0f * flux);
}

// FluxCandidateFace for the 16 faces starting at face x. mass, head and cond point at cell x and are
// read up to index 16; flux points at face x and is read from index -1 to 16.
template <class V>
[[gnu::always_inline]] inline void FluxCandidateLanes(const float* mass, const float* head, const float* cond,
                                                      const float* flux, const FlowTuning& tuning, float* out) {
  using Lane = typename V::Lane;
  using Mask = typename V::Mask;
  const Lane band = V::Splat(tuning.deadBand);
  #pragma GCC unroll 4
  for (int i = 0; i < 16; i += V::N) {
    const Lane m0 = V::Load(mass + i);
    const Lane m1 = V::Load(mass + i + 1);
    const Mask wet0 = m0 >= kWetMass;
    const Mask wet1 = m1 >= kWetMass;
    const Lane h0 = wet0 ? V::Load(head + i) : V::Splat(0.0f);
    const Lane h1 = wet1 ? V::Load(head + i + 1) : V::Splat(0.0f);
    const Lane c0 = wet0 ? V::Load(cond + i) : V::Splat(0.2f);
    const Lane c1 = wet1 ? V::Load(cond + i + 1) : V::Splat(0.2f);
    const Lane d = h0 - h1;
    const Lane clamped = d < -band ? -band : (d > band ? band : d);
    const Lane pressure = d - clamped;
    const Lane f = V::Load(flux + i);
    const Lane fl = V::Load(flux + i - 1);
    const Lane fr = V::Load(flux + i + 1);
    V::Store(out + i, ((tuning.momentum * f + 0.2f * (m0 - m1)) + pressure * Min(c0, c1)) +
                          tuning.viscosity * ((fl + fr) - 2.0f * f));
  }
}
inline void FluxCandidateBlock(const float* mass, const float* head, const float* cond, const float* flux,
                               const FlowTuning& tuning, float* out) {
  FluxCandidateLanes<Lanes4>(mass, head, cond, flux, tuning, out);
}
__attribute__((target("avx2"))) inline void FluxCandidateBlock8(const float* mass, const float* head,
                                                                const float* cond, const float* flux,
                                                                const FlowTuning& tuning, float* out) {
  FluxCandidateLanes<Lanes8>(mass, head, cond, flux, tuning, out);
}

// The limiter: a face takes at most half of what either cell keeps after its downward move, and
// nothing next to a solid cell or between two dry cells.
inline float LimitFluxFace(float m0, float m1, float down0, float down1, bool solid0, bool solid1,
                           float candidate) {
  bool wet0 = m0 >= kWetMass;
  bool wet1 = m1 >= kWetMass;
  if (solid0 || solid1 || !(wet0 || wet1)) return 0.0f;
  float give0 = wet0 ? 0.5f * (m0 - down0) : 0.0f;
  float give1 = wet1 ? 0.5f * (m1 - down1) : 0.0f;
  return Min(give0, Max(-give1, candidate));
}

template <class V>
[[gnu::always_inline]] inline void LimitFluxLanes(const float* mass, const float* down, const uint8_t* kind,
                                                  const float* candidate, float* out) {
  using Lane = typename V::Lane;
  using Mask = typename V::Mask;
  const Lane m0 = V::Load(mass);
  const Lane m1 = V::Load(mass + 1);
  const Mask wet0 = m0 >= kWetMass;
  const Mask wet1 = m1 >= kWetMass;
  const Lane give0 = wet0 ? 0.5f * (m0 - V::Load(down)) : V::Splat(0.0f);
  const Lane give1 = wet1 ? 0.5f * (m1 - V::Load(down + 1)) : V::Splat(0.0f);
  const Mask closed = V::Solid(kind) | V::Solid(kind + 1) | ~(wet0 | wet1);
  const Lane flux = Min(give0, Max(-give1, V::Load(candidate)));
  V::Store(out, closed ? V::Splat(0.0f) : flux);
}

// LimitFluxFace for the 16 faces of a block; mass, down and kind are read up to index 16.
inline void LimitFluxBlock(const float* mass, const float* down, const uint8_t* kind, const float* candidate,
                           float* out) {
  #pragma GCC unroll 4
  for (int i = 0; i < 16; i += 4) LimitFluxLanes<Lanes4>(mass + i, down + i, kind + i, candidate + i, out + i);
}
__attribute__((target("avx2"))) inline void LimitFluxBlock8(const float* mass, const float* down,
                                                            const uint8_t* kind, const float* candidate,
                                                            float* out) {
  for (int i = 0; i < 16; i += 8) LimitFluxLanes<Lanes8>(mass + i, down + i, kind + i, candidate + i, out + i);
}

// The 15 inner faces of a last block of exactly 16 cells; reads nothing beyond the block.
inline void LimitFluxBlockTail(const float* mass, const float* down, const uint8_t* kind, const float* candidate,
                               float* out) {
  #pragma GCC unroll 4
  for (int i = 0; i < 12; i += 4) LimitFluxLanes<Lanes4>(mass + i, down + i, kind + i, candidate + i, out + i);
  for (int i = 12; i < 15; ++i)
    out[i] = LimitFluxFace(mass[i], mass[i + 1], down[i], down[i + 1], kind[i] != 0, kind[i + 1] != 0, candidate[i]);
}
__attribute__((target("avx2"))) inline void LimitFluxBlockTail8(const float* mass, const float* down,
                                                                const uint8_t* kind, const float* candidate,
                                                                float* out) {
  LimitFluxLanes<Lanes8>(mass, down, kind, candidate, out);
  LimitFluxLanes<Lanes4>(mass + 8, down + 8, kind + 8, candidate + 8, out + 8);
  for (int i = 12; i < 15; ++i)
    out[i] = LimitFluxFace(mass[i], mass[i + 1], down[i], down[i + 1], kind[i] != 0, kind[i + 1] != 0, candidate[i]);
}

}  // namespace tn
