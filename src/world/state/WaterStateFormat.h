// Constants of the water-state blob and the checked reads its section readers share.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "world/state/BlobStream.h"

namespace tn {

// "TNWS" in byte order, read as a little-endian u32.
inline constexpr uint32_t kWaterStateTag = uint32_t('T') | uint32_t('N') << 8 | uint32_t('W') << 16 | uint32_t('S') << 24;
inline constexpr uint32_t kWaterStateVersion = 24;
inline constexpr uint32_t kWaterStateChunkSize = 16;

// First blob version that holds each section (or field).
inline constexpr int kVersionDrops = 3;
inline constexpr int kVersionYearClockAndHoses = 4;
inline constexpr int kVersionSoilAndVapour = 5;
inline constexpr int kVersionYearClockInUnits = 6;  // versions 4 and 5 counted the year clock in tenths
inline constexpr int kVersionTotalTime = 6;
inline constexpr int kVersionFungi = 7;
inline constexpr int kVersionCompensation = 8;
inline constexpr int kVersionSnow = 9;
inline constexpr int kVersionIce = 10;
inline constexpr int kVersionYear = 11;
inline constexpr int kVersionAnimals = 13;
inline constexpr int kVersionFishGrazing = 15;
inline constexpr int kVersionMeadowGrazing = 16;
inline constexpr int kVersionMouseGrazing = 17;
inline constexpr int kVersionDirt = 18;
inline constexpr int kVersionTemperature = 24;
// The broken build of version 7 wrote the compensation field (16-byte reservoir).
inline constexpr int kVersionBroken7 = 7;

inline constexpr const char* kStateNotReadable = "Water state in map not readable, starting with an empty water world";
inline constexpr const char* kStateIncomplete = "Water state in map is incomplete, starting with an empty water world";
inline constexpr const char* kStateUnbalanced =
    "Water state in map is out of balance (its stores do not add up to its baseline), starting with an empty "
    "water world";
// A state whose dirt of one layer does not add up to its books: the layer's word and the unexplained amount.
inline constexpr const char* kStateDirtUnbalancedFormat =
    "Water state in map is out of balance (its %s does not add up to its dirt books, unexplained %.6g), "
    "starting with an empty water world";
inline constexpr const char* kStateBroken7Notice =
    "Water state in map read with the 16-byte reservoir of the broken version 7 (2026-10-01..03)";

// A double that must be a number (not NaN, not infinite) of a sound world's magnitude.
inline bool ReadFinite(BlobReader& in, double& value) { return in.getFinite(value); }

// A float that must be a number of a sound world's magnitude.
inline bool ReadFinite(BlobReader& in, float& value) { return in.getFinite(value); }

// The most water (or dirt) one store of a sound world holds: the whole world holds about a million
// units, and the stores only pass it round.
inline constexpr double kLargestAmount = 1e9;
// A cell's mass and flux: water compresses only a little under the deepest column a grid holds.
inline constexpr float kLargestCellValue = 1e4f;
inline constexpr float kMostNegativeCellMass = -1.0f;

// The reader's bounds, which the writer keeps too (NaN fails each). An amount of water (or dirt): not
// negative, not beyond what a world holds.
inline bool SoundAmount(double value) { return value >= 0.0 && value <= kLargestAmount; }
// The header's books (reservoir, compensation, baseline), which may stand below 0.
inline bool SoundBook(double value) { return value >= -kLargestAmount && value <= kLargestAmount; }
// An amount of a store kept as key and value pairs, or in a hose: a number not negative.
inline bool SoundStoredAmount(double value) { return value >= 0.0 && IsStorableNumber(value); }
// The clocks: the total time is not negative; the year counter starts at 1 and stays an int32.
inline constexpr int64_t kLargestYear = std::numeric_limits<int32_t>::max();
inline bool SoundTotalTime(double total) { return total >= 0.0; }
inline bool SoundYear(int64_t year) { return year >= 1 && year <= kLargestYear; }
// A cell value the reader takes.
inline bool SoundCellMass(float mass) { return mass >= kMostNegativeCellMass && mass <= kLargestCellValue; }
inline bool SoundCellFlux(float flux) { return flux >= -kLargestCellValue && flux <= kLargestCellValue; }
// An amount of dirt, wherever the state stores it (a cell's layer or settled mud, a drop, a hose parcel,
// the earth): like any store, bounded by what a world holds, so one damaged value cannot open the dirt
// balance by orders of magnitude. The same bound everywhere: what the reader takes in one place may
// move into any other (drops land, parcels flow out).
inline bool SoundDirtAmount(double amount) { return amount >= 0.0 && amount <= kLargestAmount; }

inline bool ReadAmount(BlobReader& in, double& value) { return in.getFinite(value) && SoundAmount(value); }

// Writes an amount as the reader takes it: one out of bounds as 0, counted.
inline void PutAmount(BlobWriter& out, double value) { out.putLoadable(value, SoundAmount(value), 0.0); }
// The same for an amount that is water: added up for the baseline.
inline void PutWaterAmount(BlobWriter& out, double value) { out.putWater(value, SoundAmount(value)); }

// A byte read as a flag: any non-zero value is 1.
inline bool ReadFlag(BlobReader& in, uint8_t& flag) {
  uint8_t raw = 0;
  if (!in.get(raw)) return false;
  flag = raw != 0 ? 1 : 0;
  return true;
}

}  // namespace tn
