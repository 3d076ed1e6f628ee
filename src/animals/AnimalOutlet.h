// The one door out of the animals: the dirt of their droppings and carcasses into the water, the water
// they breathe out into the air.
#pragma once

#include "animals/Animal.h"
#include "animals/AnimalDirt.h"
#include "ecology/weather/GiveToAir.h"
#include "world/core/SimCells.h"
#include "world/core/WaterCore.h"
#include "world/dirt/DirtRecords.h"

namespace tn {

// Built by the root once per animal tick from the core and the weather, as the weather's SkyHandle is
// for the ice. Where the dirt falls and how much is AnimalDirt.h's rule on the core's cells; breath goes
// into the vapour of its tile column, and what the air has no column for into the reservoir.
class AnimalOutlet {
 public:
  AnimalOutlet(WaterCore& core, WeatherState& weather) : core_(&core), weather_(&weather) {}

  void droppings(const Animal& animal, double dt) {
    const SimCells cells(*core_);
    const AnimalDirt dirt = DroppingsDirt(cells, animal, dt);
    if (dirt.falls) core_->addDirtFromSource(dirt.column, dirt.row, DirtOrganic, dirt.organic, DirtFromDung);
  }
  void carcass(const Animal& animal, AnimalCounter cause) {
    const SimCells cells(*core_);
    const AnimalDirt dirt = CarcassDirt(cells, animal, cause);
    if (dirt.falls) core_->addDirtFromSource(dirt.column, dirt.row, DirtOrganic, dirt.organic, DirtFromCarcasses);
  }
  void addVapour(int tileColumn, double water) {
    GiveToAir(*weather_, *core_, tileColumn, water);
  }

 private:
  WaterCore* core_;
  WeatherState* weather_;
};

}  // namespace tn
