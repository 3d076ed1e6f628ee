// The life of the plants each tick: drinking from the root cell or the soil, growth, winter rest, drought
// and flood stress, transpiration, ageing, the rot of dead wood, and the removal of marked plants.
// Written against the cell-access contract; what other subsystems do for a plant comes through Hooks:
//   double uptakeDirt(column, row, fraction)          organic and nutrient taken at the root; nutrient back
//   double drawSoilWater(tx, ty, wanted, double& nutrient)   water taken from the soil below the plant
//   void addVapour(tile column, amount)               transpiration into the air
//   int treeFungiAt(tx, ty)                           live tree fungi on that dead wood
//   int chooseLayer(tx, ty, skip)                     layer of a germinating seed-tile seed
//   void queueSeedTileUsed(tx, ty)                    the seed tile has done its work
#pragma once

#include <algorithm>
#include <cstddef>

#include "ecology/plants/PlantPopulation.h"
#include "ecology/plants/PlantStores.h"
#include "ecology/plants/PlantShapes.h"
#include "ecology/plants/PlantSpecies.h"
#include "world/core/Seasons.h"
#include "world/core/CellAccess.h"

namespace tn {

inline constexpr float kRootWetMass = 1e-4f;

// Season and time of day as the plants see them in one tick.
struct PlantSeason {
  double step = 1.0;          // time units of this tick
  double yearFraction = 0.0;
  double activity = 0.0;      // vegetation activity, not clamped
  bool coldSeason = false;
  double daylight = 0.0;      // 0..1
  double sun = 0.0;           // sun strength, 0 at night
  double uptakeRate = 0.01;   // water per root cell and tick

  template <CellAccess World>
  static PlantSeason of(const World& world, double uptakeRate) {
    PlantSeason s;
    s.step = world.timeStep();
    s.yearFraction = world.yearFraction();
    s.activity = Seasons::vegetationActivity(s.yearFraction);
    s.coldSeason = Seasons::isColdSeason(s.yearFraction);
    const double hour = Seasons::timeOfDay(world.totalTime());
    s.daylight = Seasons::daylight(hour);
    s.sun = Seasons::sunStrength(hour);
    s.uptakeRate = uptakeRate;
    return s;
  }
};

inline int RootColumn(const Plant& p) { return p.tileX * 8 + 4; }
inline int RootRow(const Plant& p) { return p.tileY * 8 + 7; }
inline double PlantCapacity(double grown) { return 2.5 * grown + 0.5; }

// Both the root cell and the cell just above the base tile stand in water.
template <CellAccess World>
bool IsPlantFlooded(const Plant& p, const World& world) {
  const int x = RootColumn(p);
  const int inside = x >= 0 && x < world.gridWidth();
  if (p.tileY < 1 || !inside || RootRow(p) >= world.gridHeight()) return false;
  return world.mass(x, RootRow(p)) >= 0.4f && world.mass(x, p.tileY * 8 - 1) >= 0.4f;
}

// Re-arms the chunk of every root that still wants water and stands in water.
template <CellAccess World>
void WakeRootChunks(const PlantPopulation& population, World& world) {
  for (const Plant& p : population.records()) {
    if (p.deadWood) continue;
    if (!(p.grown() < 1.0 || p.health < 1.0 - p.senescence() || p.thirsty)) continue;
    const int x = RootColumn(p), y = RootRow(p);
    if (x < 0 || y < 0 || x >= world.gridWidth() || y >= world.gridHeight()) continue;
    if (world.mass(x, y) >= kRootWetMass) world.rearmChunk(x, y);
  }
}

template <CellAccess World, class Hooks>
void PlantLifeTick(PlantPopulation& population, World& world, Hooks& hooks, const PlantSeason& season) {
  PlantFields& stores = PlantStores::of(population);
  const double a = season.step;
  int32_t* counters = stores.counters;
  for (size_t i = 0; i < stores.plants.size(); ++i) {
    Plant& p = stores.plants[i];
    const bool flooded = IsPlantFlooded(p, world);

    if (p.deadWood) {
      const double k = 1.0 + 0.6 * hooks.treeFungiAt(p.tileX, p.tileY);
      p.decay += k * a / YearUnits * (flooded ? 2.0 : 1.0);
      if (p.decay >= 1.0) {
        p.decay = 1.0;
        p.removeMark = 1;
      }
      continue;
    }

    const PlantSpecies& species = PlantSpeciesTable[p.species()];
    const double clampedActivity = std::clamp(season.activity, 0.0, 1.0);
    double foliage = 0.0;
    bool resting = flooded;
    if (species.group == PlantConifer) {
      foliage = std::clamp(season.activity, 0.15, 1.0);
    } else {
      foliage = FoliageFactor(species.group, season.yearFraction);
      resting = resting || foliage < 0.02;
    }
    double activity = clampedActivity;
    if (activity >= 0.02 && !p.thirsty) {
      activity *= p.light;
    } else if (activity < 0.02) {
      activity = p.thirsty ? foliage : 0.0;
    }

    const double grownBefore = p.grown();
    const double boost = grownBefore < 1.0 ? 1.0 + 0.5 * std::min(1.0, p.nutrient / 0.05) : 1.0;
    const double light = 0.3 + 0.7 * season.daylight;
    const double wanted = double(season.uptakeRate) * species.uptake * activity * light * a * boost;
    const double vigour = 1.0 - p.senescence();
    const bool satisfied = grownBefore >= 1.0 && p.health >= vigour && !p.thirsty;

    double taken = 0.0;
    if (resting || season.coldSeason || wanted <= 0.0 || satisfied) {
      p.nutrient = std::min(p.nutrient, 0.2);
    } else {
      double nutrientTaken = 0.0;
      const int rx = RootColumn(p), ry = RootRow(p);
      const float water = world.isSimulatedOpen(rx, ry) ? world.mass(rx, ry) : 0.0f;
      if (water >= kRootWetMass) {
        const double want = std::min(wanted, double(water));
        // The plant gets exactly what the float cell gave, so the cell's rounding stays booked.
        taken = DrawFromCell(world, rx, ry, static_cast<float>(double(water) - want));
        nutrientTaken = hooks.uptakeDirt(rx, ry, taken / double(water));
      } else {
        taken = hooks.drawSoilWater(p.tileX, p.tileY, 0.25 * wanted, nutrientTaken);
      }
      p.nutrient = std::min(0.2, p.nutrient + nutrientTaken);
    }

    if (taken > 0.0) {
      const double room = PlantCapacity(grownBefore) - p.reserve;
      double rest = taken;
      if (room > 0.0) {
        const double stored = std::min(room, taken);
        p.reserve += stored;
        rest = taken - stored;
      }
      p.absorbedWater += rest;
      p.nutrient = std::max(0.0, p.nutrient - 0.005 * rest);
      if (p.reserve >= PlantCapacity(p.grown()) - 1e-9) p.thirsty = 0;
      if (p.health < vigour) p.health = std::min(vigour, p.health + a / 60000.0);
      if (p.isSeed) {
        if (p.seedTile) {
          const int layer = hooks.chooseLayer(p.tileX, p.tileY, i);
          stores.plants[i].layer = layer < 0 ? 0 : layer;
          hooks.queueSeedTileUsed(p.tileX, p.tileY);
        } else {
          ++counters[11];  // sprouted
        }
        Plant& q = stores.plants[i];
        q.health = std::min(q.health, 0.35);
        q.isSeed = 0;
        q.seedTile = 0;
      }
      stores.plants[i].dryTime = 0.0;
    }

    Plant& q = stores.plants[i];
    if (flooded) {
      q.dryTime = 0.0;
      const double f = std::max(foliage, 0.1) * a;
      q.floodedTime += f;
      if (q.floodedTime > 30000.0) {
        q.health -= f / (species.floodDays * DayUnits);
        if (q.health <= 0.0) {
          q.health = 0.0;
          q.removeMark = 1;
          if (q.grown() < 0.999) ++counters[13];  // young drowned
        }
      }
      continue;
    }

    q.floodedTime = 0.0;
    if (q.isSeed) {
      if (!q.seedTile && season.activity >= 0.02) {
        q.seedWait += a;
        // A seed an animal already marked still expires and is counted: the counters tell what the
        // plants went through, and a marked plant leaves at this tick's removal, so it counts once.
        if (q.seedWait > 360000.0) {
          q.removeMark = 1;
          ++counters[12];  // expired
        }
      }
      continue;
    }
    q.age += a;
    const double w = 1.0 - q.senescence();
    if (q.health > w) q.health = std::max(w, q.health - a / 60000.0);
    if (w <= 0.0) {
      q.removeMark = 1;
      continue;
    }
    if (foliage < 0.02) continue;
    const double cap = PlantCapacity(q.grown());
    const double transpired = std::min(q.reserve, foliage * (cap / DayUnits) * season.sun * a);
    if (transpired > 0.0) {
      q.reserve -= transpired;
      hooks.addVapour(q.tileX, transpired);
    }
    if (q.reserve < cap / 2.0) q.thirsty = 1;
    if (taken > 0.0 || q.reserve > 0.0) {
      q.dryTime = 0.0;
    } else {
      q.dryTime += a;
      if (q.dryTime > 60000.0) {
        q.health = std::max(0.0, q.health - a / (0.6 * (species.droughtDays * DayUnits - 60000.0)));
      }
      if (q.dryTime > species.droughtDays * DayUnits) {
        q.removeMark = 1;
        if (q.grown() < 0.999) ++counters[14];  // young dried, marked before or not
      }
    }
  }
}

// Marked plants leave, woody ones grown to 0.15 or more stay as dead wood; their water goes to the
// reservoir. Returns whether any plant left the list.
template <CellAccess World, class Hooks>
bool RemoveMarkedPlants(PlantPopulation& population, World& world, Hooks& hooks) {
  PlantFields& stores = PlantStores::of(population);
  std::vector<Plant>& plants = stores.plants;
  size_t kept = 0;
  for (size_t i = 0; i < plants.size(); ++i) {
    Plant& p = plants[i];
    if (p.removeMark) {
      if (!p.deadWood && !p.isSeed && std::min(p.grown(), 1.0) >= 0.15 && PlantSpeciesTable[p.species()].woody) {
        const double wood = p.grown();
        world.toReservoir(p.absorbedWater + p.reserve);
        p.decay = 0.0, p.health = 0.0, p.wood = wood, p.deadWood = 1, p.removeMark = 0;
        p.absorbedWater = 0.0, p.reserve = 0.0, p.gridDirty = 1;
      } else {
        if (p.seedTile) hooks.queueSeedTileUsed(p.tileX, p.tileY);
        world.toReservoir(p.absorbedWater + p.reserve);
        continue;
      }
    }
    if (kept != i) plants[kept] = plants[i];
    ++kept;
  }
  const bool removed = kept != plants.size();
  plants.resize(kept);
  return removed;
}

// Food for birds in the crown, in full stomachs: 0.1 a grown foliage cell, at least 0.1.
inline double TreeFruitCapacity(const Plant& p) {
  const PlantShapeList& shape = p.shape();
  int cells = 0;
  for (int j = 0; j < shape.count; ++j) cells += shape.cells[j].part == PlantFoliage && p.shapeCells[j] > 0.0;
  return std::max(0.1, 0.1 * cells);
}

}  // namespace tn
