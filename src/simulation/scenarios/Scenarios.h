// Ready-made worlds shared by tests, benchmarks and the demo: idle land, dam break, lake, fountain, forest,
// meadow and the living default landscape.
#pragma once

#include <cstdint>

class Map;
class Simulation;
struct WaterStatistics;

namespace tn {

enum class Scenario { Idle, DamBreak, Lake, Fountain, Rain, Forest, Meadow, Landscape };

// The scenarios of the water (and the rain); the forest, the meadow and the landscape are asked for by name.
constexpr Scenario kAllScenarios[] = {Scenario::Idle, Scenario::DamBreak, Scenario::Lake, Scenario::Fountain,
                                      Scenario::Rain};

// "idle", "dam break", "lake", "fountain", "rain" (the lake under a sky full of rain clouds), "forest",
// "meadow", "default landscape".
const char* ScenarioName(Scenario scenario);

// Grown trees, two layers, on every tile column of the ground until the plant limit is reached, their
// water taken from the reservoir (the forest scenario: the idle landscape with it).
void PlantForest(Map& map, Simulation& ca);

// Moist surface soil and walkers on the ground of every few columns, a pair of mice, field hares, rabbits
// or deer in turn, and a pair of foxes in the middle, water and bodies taken from the reservoir (the
// meadow scenario: the idle landscape with ponds and this).
void PopulateMeadow(Simulation& ca);

// Every surface soil tile gets that much water, taken from the reservoir.
void MoistenSurfaceSoil(Simulation& ca, double water);

// Sizes map and simulation to tilesWide x tilesHigh (the default world is 512 x 150), draws the
// scenario's landscape and places its water, taken from the reservoir. A map without a tile set
// gets plain block shapes first, so that its stone and earth are solid. The default landscape is always
// 512 x 150, grown and populated (ScenariosLandscape.h); it wants the atlas's shapes installed first, or
// its culverts, pump and hose have no walls.
void BuildScenario(Scenario scenario, Map& map, Simulation& ca, int tilesWide = 512, int tilesHigh = 150);

// Every cell of stone, ice block, earth and spring tiles solid (the spring keeps its outlet open).
void InstallBlockShapes(Map& map);


// Still water from row `level` down in the open cells of columns x0 .. x1 - 1: a full top cell and
// below it each cell 1 + 0.02 x the one above, the pressure of water at rest; taken from the reservoir.
void FillStillWater(Simulation& ca, int x0, int x1, int level);

// Clouds of that water every 6 tile columns over the whole width, taken from the reservoir.
void CoverSkyWithClouds(Simulation& ca, double water);

// Reservoir (with its compensation), every cell, every falling drop, the air, the soil, the snow and the ice.
double WaterInWorld(const Simulation& ca);

// Whether rain is falling: a raindrop in the air (no splash, drip or snowflake).
bool RainFalling(const Simulation& ca);

// The animals alive in the statistics, every kind together.
int AnimalsAlive(const WaterStatistics& stats);

// FNV-1a over the bit patterns of every cell's current mass.
uint64_t CellMassHash(const Simulation& ca);

}  // namespace tn
