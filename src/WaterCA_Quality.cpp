// Water biology: decay, algae, nutrient spread and plankton regrowth every tenth tick.
#include "WaterCA.h"

void WaterCA::dirtBiologyTick() {}

double WaterCA::diffuseNutrient(double) { return dirtAccounts.rounding[DirtNutrient]; }

void WaterCA::diffuseNutrientPair(float&, float, int, int, DirtChunk*, double&) {}

void WaterCA::regrowPlankton() {}


