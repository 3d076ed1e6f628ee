// What one chunk's water biology books in a pass, in the order it books it.
#pragma once

#include <cstdint>
#include <vector>

#include "world/quality/WaterQualityRecords.h"

namespace tn {

// The pass's sums and the earth's nutrient are formed over all chunks in the order of the chunk list,
// so each chunk writes its bookings down (on the tick threads) and they are added up in that order.
// Every account is a sum of its own, so a chunk's bookings are kept account by account, each in the
// order they were made: the same sums as one list in booking order, added up without a branch an entry.
struct BiologyBooks {
  enum Account : uint8_t {
    Decayed,           // organic matter turned into nutrient
    AlgaeDied,         // algae turned into organic matter
    Used,              // nutrient turned into algae
    ToEarth,           // settled mud sunk into the ground
    RoundingOrganic,   // what the floats could not hold, per layer
    RoundingNutrient,
    RoundingAlgae,
    AccountCount,
  };
  struct EarthEntry {
    int32_t tile;  // the soil tile whose earth takes the nutrient
    double amount;
  };

  // A batch's slots take a different chunk each pass: starting with room for a busy chunk's bookings
  // spares them growing step by step, slot after slot, in the first passes on the tick threads.
  BiologyBooks() {
    for (std::vector<double>& list : amounts) list.reserve(64);
    earthNutrient.reserve(16);
  }
  int32_t key = 0;  // the chunk
  std::vector<double> amounts[AccountCount];
  std::vector<EarthEntry> earthNutrient;  // nutrient into the earth of soil tiles
  OxygenDemand demand;  // the chunk's own
  bool demanded = false;
  bool emptied = false;  // the chunk holds no dirt any more and is not in a transport pass

  void book(Account account, double amount) { amounts[account].push_back(amount); }
  void bookEarthNutrient(int32_t tile, double amount) { earthNutrient.push_back(EarthEntry{tile, amount}); }
  void clear() {
    for (std::vector<double>& list : amounts) list.clear();
    earthNutrient.clear();
  }
};

// What the nutrient's spread books for one chunk when chunks spread on the tick threads: the rounding
// of its moves, in their order.
struct NutrientSpreadBooks {
  NutrientSpreadBooks() { rounding.reserve(128); }  // room for a busy chunk's moves, as above
  int32_t key = 0;  // the chunk
  std::vector<double> rounding;
};

}  // namespace tn
