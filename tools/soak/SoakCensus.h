// What the soak counts in the living default landscape: water outside the reservoir and where it lies,
// the lake's level, plants by kind, animals by kind, births, arrivals and deaths by kind and cause.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_set>

class Simulation;
struct WaterStatistics;

namespace tn::soak {

inline constexpr int kKinds = 6;     // bird, fish, mouse, hare, deer, fox
inline constexpr int kCauses = 6;    // age, thirst, hunger, drowned, eaten, other
inline constexpr int kPlantKinds = 4;  // broadleaf, conifer, bush, flower

extern const char* const kKindWords[kKinds];
extern const char* const kCauseWords[kCauses];
extern const char* const kPlantKindWords[kPlantKinds];

// One look at the world.
struct Snapshot {
  double outside = 0.0;  // every store but the reservoir
  double cells = 0.0;
  double soil = 0.0;
  double air = 0.0;
  double snow = 0.0;
  double ice = 0.0;
  int lakeRise = 0;  // cells the lake's surface stands above its lip (negative: below)
  std::array<int, kPlantKinds> plants{};
  int deadWood = 0;
  std::array<int, kKinds> animals{};
  int nests = 0;     // birds with a nest
  int youngBirds = 0;  // birds younger than grown
};

Snapshot Look(const Simulation& ca, const WaterStatistics& stats);

// Births and arrivals by kind, told apart by the age an animal has when it is first seen after a tick.
class Arrivals {
 public:
  void seeAll(const Simulation& ca);  // the animals already there count as neither
  void afterTick(const Simulation& ca);
  std::array<int, kKinds> born{};
  std::array<int, kKinds> arrived{};

 private:
  std::unordered_set<uint32_t> seen_;
};

// Deaths by kind and cause, read from the population's counters.
std::array<std::array<int, kCauses>, kKinds> Deaths(const Simulation& ca);

// Figures of one stretch of the run (a simulated year, or the minutes of real running).
struct Stretch {
  double outsideLow = 1e300, outsideHigh = -1e300;
  int lakeLow = 1 << 30, lakeHigh = -(1 << 30);
  double snowHigh = 0.0;
  double snowInSummer = 0.0;  // set by the caller at the year's early summer
  std::array<int, kPlantKinds> plantsLow{}, plantsHigh{};
  std::array<int, kKinds> animalsLow{}, animalsHigh{};
  bool any = false;
  void add(const Snapshot& s);
  // (high - low) / low of the water outside the reservoir, in per cent.
  double outsideSpreadPercent() const;
};

std::string KindCounts(const std::array<int, kKinds>& counts);
std::string PlantCounts(const std::array<int, kPlantKinds>& counts);

}  // namespace tn::soak
