// What one chunk's water biology books in a pass, in the order it books it.
#pragma once

#include <cstdint>
#include <vector>

#include "world/quality/WaterQualityRecords.h"

namespace tn {

// The pass's sums and the earth's nutrient are formed over all chunks in the order of the chunk list,
// so each chunk writes its bookings down (on the tick threads) and they are added up in that order.
struct BiologyBooks {
  enum Account : uint8_t {
    Decayed,           // organic matter turned into nutrient
    AlgaeDied,         // algae turned into organic matter
    Used,              // nutrient turned into algae
    ToEarth,           // settled mud sunk into the ground
    RoundingOrganic,   // what the floats could not hold, per layer
    RoundingNutrient,
    RoundingAlgae,
    EarthNutrient,     // nutrient into the earth of a soil tile
  };
  struct Entry {
    Account account;
    int32_t tile;  // EarthNutrient only
    double amount;
  };

  int32_t key = 0;  // the chunk
  std::vector<Entry> entries;
  OxygenDemand demand;  // the chunk's own
  bool demanded = false;
  bool emptied = false;  // the chunk holds no dirt any more and is not in a transport pass

  void book(Account account, double amount, int32_t tile = -1) { entries.push_back(Entry{account, tile, amount}); }
};

}  // namespace tn
