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

// Three quarters of a room above 0.01 (damps the last steps of settling); negative room is none.
inline float DampedRoom(float room) {
  if (room > 0.01f) room = 0.75f * room;
  return Max(room, 0.0f);
}
inline Lane4 DampedRoom(Lane4 room) {
  room = room > 0.01f ? 0.75f * room : room;
  return Max(room, Splat4(0.0f));
}

// Half of two cells' water plus the 0.02 of compression: the share of a cell in a confined channel.
inline float EvenShare(float total) { return (total + 0.02f) * 0.5f; }
inline Lane4 EvenShare(Lane4 total) { return (total + 0.02f) * 0.5f; }

// How much cell m sinks into the cell below it (mb) in one tick.
inline float SettleCell(float m, float mb, bool solid, bool solidBelow, float cap) {
  if (m < kWetMass || solid || solidBelow) return 0.0f;
  float room = DampedRoom(StableLowerShare(m + mb) - mb);
  return Min(Min(m, cap), room);
}

// SettleCell for 16 cells: mass, massBelow and the two kind rows start at the block's first cell.
inline void SettleBlock(const float* mass, const float* massBelow, const uint8_t* kind, const uint8_t* kindBelow,
                        float cap, float* out) {
  #pragma GCC unroll 4
  for (int i = 0; i < 16; i += 4) {
    Lane4 m = Load4(mass + i);
    Lane4 mb = Load4(massBelow + i);
    Mask4 blocked = (m < kWetMass) | SolidMask4(kind + i) | SolidMask4(kindBelow + i);
    Lane4 room = DampedRoom(StableLowerShare(m + mb) - mb);
    Lane4 move = Min(Min(m, Splat4(cap)), room);
    Store4(out + i, blocked ? Splat4(0.0f) : move);
  }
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
inline void FluxCandidateBlock(const float* mass, const float* head, const float* cond, const float* flux,
                               const FlowTuning& tuning, float* out) {
  Lane4 band = Splat4(tuning.deadBand);
  #pragma GCC unroll 4
  for (int i = 0; i < 16; i += 4) {
    Lane4 m0 = Load4(mass + i);
    Lane4 m1 = Load4(mass + i + 1);
    Mask4 wet0 = m0 >= kWetMass;
    Mask4 wet1 = m1 >= kWetMass;
    Lane4 h0 = wet0 ? Load4(head + i) : Splat4(0.0f);
    Lane4 h1 = wet1 ? Load4(head + i + 1) : Splat4(0.0f);
    Lane4 c0 = wet0 ? Load4(cond + i) : Splat4(0.2f);
    Lane4 c1 = wet1 ? Load4(cond + i + 1) : Splat4(0.2f);
    Lane4 d = h0 - h1;
    Lane4 clamped = d < -band ? -band : (d > band ? band : d);
    Lane4 pressure = d - clamped;
    Lane4 f = Load4(flux + i);
    Lane4 fl = Load4(flux + i - 1);
    Lane4 fr = Load4(flux + i + 1);
    Store4(out + i, ((tuning.momentum * f + 0.2f * (m0 - m1)) + pressure * Min(c0, c1)) +
                        tuning.viscosity * ((fl + fr) - 2.0f * f));
  }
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

inline Lane4 LimitFluxLane(const float* mass, const float* down, const uint8_t* kind, const float* candidate) {
  Lane4 m0 = Load4(mass);
  Lane4 m1 = Load4(mass + 1);
  Mask4 wet0 = m0 >= kWetMass;
  Mask4 wet1 = m1 >= kWetMass;
  Lane4 give0 = wet0 ? 0.5f * (m0 - Load4(down)) : Splat4(0.0f);
  Lane4 give1 = wet1 ? 0.5f * (m1 - Load4(down + 1)) : Splat4(0.0f);
  Mask4 closed = SolidMask4(kind) | SolidMask4(kind + 1) | ~(wet0 | wet1);
  Lane4 flux = Min(give0, Max(-give1, Load4(candidate)));
  return closed ? Splat4(0.0f) : flux;
}

// LimitFluxFace for the 16 faces of a block; mass, down and kind are read up to index 16.
inline void LimitFluxBlock(const float* mass, const float* down, const uint8_t* kind, const float* candidate,
                           float* out) {
  #pragma GCC unroll 4
  for (int i = 0; i < 16; i += 4) Store4(out + i, LimitFluxLane(mass + i, down + i, kind + i, candidate + i));
}

// The 15 inner faces of a last block of exactly 16 cells; reads nothing beyond the block.
inline void LimitFluxBlockTail(const float* mass, const float* down, const uint8_t* kind, const float* candidate,
                               float* out) {
  #pragma GCC unroll 4
  for (int i = 0; i < 12; i += 4) Store4(out + i, LimitFluxLane(mass + i, down + i, kind + i, candidate + i));
  for (int i = 12; i < 15; ++i)
    out[i] = LimitFluxFace(mass[i], mass[i + 1], down[i], down[i + 1], kind[i] != 0, kind[i + 1] != 0, candidate[i]);
}

}  // namespace tn
