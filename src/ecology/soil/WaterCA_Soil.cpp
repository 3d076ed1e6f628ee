// Soil entry points of the tick: waking the cells that touch soil, the exchange, dripping and the soil view.
#include <algorithm>

#include "ecology/soil/SoilPass.h"
#include "ecology/soil/SoilRebuild.h"
#include "world/core/SimCells.h"
#include "world/core/WaterCA.h"

void WaterCA::rebuildSoil() {
  if (world == nullptr) return;
  tn::RebuildSoilTiles(soil, *world, width, height, [this](double moisture, double nutrient) {
    addToReservoir(moisture);
    dirtAccounts.removed[DirtNutrient] += nutrient;
  });
}

void WaterCA::wakeSoilContacts() {
  tn::SimCells cells(*this);
  tn::WakeSoilContactCells(soil, cells);
}

void WaterCA::publishSoilView() {
  if (tickCounter % 50 != 0) return;
  tn::BuildSoilView(soil, soil.viewScratch);
  soil.soilView.publish(soil.viewScratch);
}

void WaterCA::soilExchange() {
  tn::SimCells cells(*this);
  const double evaporation = seasonalSunFactor() * 0.0002 * sunStrength();
  tn::AbsorbSoilWater(soil, cells, evaporation,
                      [this](int tileColumn, double amount) { addVapour(tileColumn, amount); });
  tn::ExchangeSoilWater(soil);
  tn::DripSoilWater(soil, cells, weather.cloudLayer.generator, weather.drops);
}

double WaterCA::drawSoilWater(int tileX, int tileY, double wanted, double* nutrient) {
  int32_t best = -1;
  double bestMoisture = 0.001;
  for (int row = tileY + 1; row <= tileY + 2; ++row) {
    for (int col = tileX - 1; col <= tileX + 1; ++col) {
      const int32_t tile = soil.soilTileAt(col, row);
      if (tile >= 0 && soil.soilMoisture[size_t(tile)] > bestMoisture) {
        best = tile;
        bestMoisture = soil.soilMoisture[size_t(tile)];
      }
    }
  }
  if (best < 0) return 0.0;
  const double taken = std::min(wanted, bestMoisture);
  double& earth = soil.earthNutrient[size_t(best)];
  if (nutrient != nullptr && earth > 0.0) {
    // earth x taken / moisture can round above earth when all the water is taken; a negative store
    // would make the saved state unreadable.
    const double share = std::min(earth, earth * taken / bestMoisture);
    earth -= share;
    dirtAccounts.plants[DirtNutrient] += share;
    *nutrient += share;
  }
  soil.soilMoisture[size_t(best)] -= taken;
  return taken;
}

void WaterCA::fungusWaterToSoil(const Fungus& fungus) {
  const int32_t tile = soil.soilTileAt(fungus.tileX, fungus.tileY + 1);
  if (tile >= 0) {
    // The soil's double rounding goes to the reservoir, so the fungus's water is booked exactly.
    double& moisture = soil.soilMoisture[size_t(tile)];
    const double before = moisture;
    moisture = before + fungus.size;
    const double rounding = fungus.size - (moisture - before);
    if (rounding != 0.0) addToReservoir(rounding);
  } else {
    addToReservoir(fungus.size);
  }
}
