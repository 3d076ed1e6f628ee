// Ready-made worlds shared by tests, benchmarks and the demo: idle land, dam break, lake, fountain.
#pragma once

#include <cstdint>

class Map;
class WaterCA;

namespace tn {

enum class Scenario { Idle, DamBreak, Lake, Fountain };

constexpr Scenario kAllScenarios[] = {Scenario::Idle, Scenario::DamBreak, Scenario::Lake, Scenario::Fountain};

// "idle", "dam break", "lake", "fountain".
const char* ScenarioName(Scenario scenario);

// Sizes map and simulation to tilesWide x tilesHigh (the default world is 512 x 150), draws the
// scenario's landscape and places its water, taken from the reservoir. A map without a tile set
// gets plain block shapes first, so that its stone and earth are solid.
void BuildScenario(Scenario scenario, Map& map, WaterCA& ca, int tilesWide = 512, int tilesHigh = 150);

// Every cell of stone, ice block, earth and spring tiles solid (the spring keeps its outlet open).
void InstallBlockShapes(Map& map);

// Adds water to an open cell, taken from the reservoir, and wakes its chunk.
void PlaceWater(WaterCA& ca, int x, int y, float amount);

// Reservoir (with its compensation), every cell and every falling drop.
double WaterInWorld(const WaterCA& ca);

// FNV-1a over the bit patterns of every cell's current mass.
uint64_t CellMassHash(const WaterCA& ca);

}  // namespace tn
