// The small deterministic random generator that every member of the simulation owns one of.
#pragma once

#include <cstdint>

class XorShift32 {
 public:
  explicit constexpr XorShift32(uint32_t seed) : state(seed), seed_(seed) {}

  // One xorshift step (13, 17, 5); the new state is the result.
  constexpr uint32_t next() {
    uint32_t x = state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    state = x;
    return x;
  }

  // One step mapped to [0, 1) in steps of 2^-24.
  constexpr double uniform() { return double(next() & 0xFFFFFFu) * (1.0 / 16777216.0); }

  // Takes a state read from a saved world. A state of 0 would stay 0 for ever, so it restarts from the seed.
  constexpr void restore(uint32_t saved) { state = saved != 0 ? saved : seed_; }

  constexpr uint32_t seed() const { return seed_; }

  uint32_t state;

 private:
  uint32_t seed_;
};

// The fixed seeds of the four generators of the world.
inline constexpr uint32_t CloudLayerSeed = 0x92d68ca2u;
inline constexpr uint32_t PlantPopulationSeed = 0x9e3779b9u;
inline constexpr uint32_t FungusPopulationSeed = 0x2545f491u;
inline constexpr uint32_t AnimalPopulationSeed = 0x7f4a7c15u;
