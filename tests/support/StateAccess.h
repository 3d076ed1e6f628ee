// The tests' way into the state classes' and the water core's private stores: building a world (cells, chunks,
// snow piles, ice, soil tiles, drops and clouds, fungi, plants and seeds, animals) and checking what a pass left
// there, without public fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "animals/AnimalPopulation.h"
#include "ecology/fungi/FungusPopulation.h"
#include "ecology/plants/PlantPopulation.h"
#include "ecology/snowice/SnowIceState.h"
#include "ecology/soil/SoilState.h"
#include "ecology/weather/WeatherState.h"
#include "world/core/WaterCore.h"

namespace tn::test {

// A friend of the state classes.
struct StateAccess {
  // Snow, ice and the snow view are named members of the state, so each accessor hands out a
  // reference to the live member, and a write through it changes the state at once. The const
  // overload lets a check on a const state read the same member without being able to alter it.
  static SnowCover& snow(SnowIceState& s) { return s.snowCover; }
  static const SnowCover& snow(const SnowIceState& s) { return s.snowCover; }
  static IceCover& ice(SnowIceState& s) { return s.iceCover; }
  static const IceCover& ice(const SnowIceState& s) { return s.iceCover; }
  static VersionedList<SnowPileView>& snowView(SnowIceState& s) { return s.snowView; }
  // No member is named here: returning s converts the state itself to a reference to its fields.
  // The conversion stands inside this struct so that it is made with the friend's access.
  static SoilFields& soil(SoilState& s) { return s; }
  static const SoilFields& soil(const SoilState& s) { return s; }
  static FungusFields& fungi(FungusPopulation& s) { return s; }
  static const FungusFields& fungi(const FungusPopulation& s) { return s; }
  static PlantFields& plants(PlantPopulation& s) { return s; }
  static const PlantFields& plants(const PlantPopulation& s) { return s; }
  static WeatherFields& weather(WeatherState& s) { return s; }
  static const WeatherFields& weather(const WeatherState& s) { return s; }
  static WaterCoreFields& core(WaterCore& s) { return s; }
  static const WaterCoreFields& core(const WaterCore& s) { return s; }
  static CloudFields& clouds(CloudLayer& s) { return s; }
  static const CloudFields& clouds(const CloudLayer& s) { return s; }
  static AnimalFields& animals(AnimalPopulation& s) { return s; }
  static const AnimalFields& animals(const AnimalPopulation& s) { return s; }
};

// The short names the tests call. A friend's access belongs to StateAccess and does not pass on to
// free functions, so these forward to it; the constness of the argument picks the overload.
inline SnowCover& SnowOf(SnowIceState& s) { return StateAccess::snow(s); }
inline const SnowCover& SnowOf(const SnowIceState& s) { return StateAccess::snow(s); }
inline IceCover& IceOf(SnowIceState& s) { return StateAccess::ice(s); }
inline const IceCover& IceOf(const SnowIceState& s) { return StateAccess::ice(s); }
inline VersionedList<SnowPileView>& SnowViewOf(SnowIceState& s) { return StateAccess::snowView(s); }

inline SoilFields& SoilOf(SoilState& s) { return StateAccess::soil(s); }
inline const SoilFields& SoilOf(const SoilState& s) { return StateAccess::soil(s); }

inline FungusFields& FungiOf(FungusPopulation& s) { return StateAccess::fungi(s); }
inline const FungusFields& FungiOf(const FungusPopulation& s) { return StateAccess::fungi(s); }
inline PlantFields& PlantsOf(PlantPopulation& s) { return StateAccess::plants(s); }
inline const PlantFields& PlantsOf(const PlantPopulation& s) { return StateAccess::plants(s); }
inline WeatherFields& WeatherOf(WeatherState& s) { return StateAccess::weather(s); }
inline const WeatherFields& WeatherOf(const WeatherState& s) { return StateAccess::weather(s); }
// CoreStateHash reads the cells, chunks, books and clocks through the const form of this.
inline WaterCoreFields& CoreOf(WaterCore& s) { return StateAccess::core(s); }
inline const WaterCoreFields& CoreOf(const WaterCore& s) { return StateAccess::core(s); }
inline CloudFields& CloudsOf(CloudLayer& s) { return StateAccess::clouds(s); }
inline const CloudFields& CloudsOf(const CloudLayer& s) { return StateAccess::clouds(s); }
inline AnimalFields& AnimalsOf(AnimalPopulation& s) { return StateAccess::animals(s); }
inline const AnimalFields& AnimalsOf(const AnimalPopulation& s) { return StateAccess::animals(s); }

// Soil tile (tx, ty) of a soil sized by resize(), with that moisture (the soil index only marks it soil).
inline void PutSoil(SoilState& soil, int tx, int ty, double moisture) {
  // Tiles lie row by row: with 4 tiles per row, tile (1, 2) is 2 * 4 + 1 = 9. Nothing checks the
  // range, so tx must be below tilesPerRow(), or the index lands in a later row.
  const size_t tile = size_t(ty) * size_t(soil.tilesPerRow()) + size_t(tx);
  // Tiles put this way share index 0, so the index does not tell them apart.
  SoilOf(soil).soilIndex[tile] = 0;
  SoilOf(soil).soilMoisture[tile] = moisture;
}
// Reaches the moisture alone and leaves soilIndex as it is, so writing here does not turn a bare
// tile into soil; PutSoil does that. The reference points into the store and must not be kept
// across a resize of the soil.
inline double& MoistureAt(SoilState& soil, int tx, int ty) {
  return SoilOf(soil).soilMoisture[size_t(ty) * size_t(soil.tilesPerRow()) + size_t(tx)];
}
// Reads through the state's own moisture() and needs no friend's access.
inline const std::vector<double>& MoistureOf(const SoilState& soil) { return soil.moisture(); }

}  // namespace tn::test
