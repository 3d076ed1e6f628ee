// Fungi and spores: spawning, growth and spreading.
#include "world/core/WaterCA.h"

void WaterCA::spawnFungi() {}

void WaterCA::fungusTick() {}

void WaterCA::sporeTick() {}
