// Integer hashes of positions: fixed variation by place without touching any generator.
#pragma once

#include <cstdint>

// The first mixing step of the position hash.
constexpr uint32_t hashHalfMix(uint32_t a) { return (a ^ (a >> 13)) * 1274126177u; }

// The two mixing steps of the position hash.
constexpr uint32_t hashMix(uint32_t a) {
  a = hashHalfMix(a);
  return a ^ (a >> 16);
}

// A cell or tile position, unmixed; all arithmetic wraps at 32 bits.
constexpr uint32_t positionSeed(int32_t x, int32_t y) { return uint32_t(x) * 374761393u + uint32_t(y) * 668265263u; }

// Hash of a cell or tile position.
constexpr uint32_t positionHash(int32_t x, int32_t y) { return hashMix(positionSeed(x, y)); }

// The position hash before its last mixing step, as some pictures test its bits.
constexpr uint32_t positionHashHalfMixed(int32_t x, int32_t y) { return hashHalfMix(positionSeed(x, y)); }

// The low 16 bits as a value in [0, 1], both ends reachable.
constexpr double hashFraction(uint32_t h) { return double(h & 0xFFFFu) / 65535.0; }

// A value in [0, 1] drawn from any seed: mixed, then its low 16 bits.
constexpr double hashUnit(uint32_t v) { return hashFraction(hashMix(v)); }

// A further independent value for the same position (or genome) with a caller's own salt.
constexpr uint32_t hashSalted(uint32_t h, uint32_t salt) { return hashMix(h * 374761393u + salt); }
