// Sizing the world to the map and the two resets, with the water balance they must keep.
#include <gtest/gtest.h>

#include "StateAccess.h"
#include "CoreWorld.h"

using tn::test::CloudsOf;
using tn::test::AnimalsOf;

// Checks the sizes a map gives to the stores, and what the two resets empty, keep and book. The
// tests put known values into the stores through the StateAccess helpers, call one reset and read
// the stores back. clear() sets the reservoir to its starting 500000, whatever the stores held,
// while resetWater() adds the water it removes to the reservoir, so the total stays the same. The
// reservoir is a sum with a compensation term beside it, and the last two tests show what that
// term saves.
TEST(Allocate, DefaultMapGivesTheFullGrid) {
  CoreWorld w(512, 150);
  Simulation& ca = *w.ca;
  // Each tile is 8 by 8 cells and each chunk 16 by 16: 512 * 8 = 4096 cells make 256 chunks
  // across, and 150 * 8 = 1200 make 75 down.
  EXPECT_EQ(ca.core.gridWidth(), 4096);
  EXPECT_EQ(ca.core.gridHeight(), 1200);
  EXPECT_EQ(ca.core.chunks().chunksPerRow, 256);
  EXPECT_EQ(ca.core.chunks().chunkRows, 75);
  EXPECT_EQ(CoreOf(ca.core).chunkActivity.state.size(), 256u * 75u);
  // Four values for each chunk.
  EXPECT_EQ(CoreOf(ca.core).chunkActivity.edgeFlux.size(), 4u * 256u * 75u);
  EXPECT_EQ(CoreOf(ca.core).dirtStore.chunks.size(), 256u * 75u);
  EXPECT_EQ(CoreOf(ca.core).cellMass.size(), 4096u * 1200u);
  EXPECT_EQ(CoreOf(ca.core).cellHead.size(), 4096u * 1200u);
  EXPECT_EQ(CoreOf(ca.core).cellConductance.size(), 4096u * 1200u);
  EXPECT_EQ(CloudsOf(tn::test::WeatherOf(ca.weather).cloudLayer).width, 512);
  EXPECT_EQ(CloudsOf(tn::test::WeatherOf(ca.weather).cloudLayer).frontImage.size(), 512u * 8u * 96u);
  EXPECT_EQ(tn::test::WeatherOf(ca.weather).vapour.size(), 512u);
  EXPECT_EQ(tn::test::SoilOf(ca.soil).soilIndex.size(), 512u * 150u);
  EXPECT_EQ(tn::test::SoilOf(ca.soil).soilIndex.front(), -1);
  EXPECT_EQ(CoreOf(ca.core).clockStore.totalTimeUnits, 40000.0);
  EXPECT_EQ(CoreOf(ca.core).clockStore.yearClock, tn::CoreClocks::StartYearClock);
  EXPECT_EQ(CoreOf(ca.core).clockStore.yearCount, 1);
  EXPECT_EQ(CoreOf(ca.core).waterBooks.reservoir, 500000.0);
  EXPECT_EQ(CoreOf(ca.core).waterBooks.balanceBaseline, 500000.0);
  // Rows of one grid lie one after another in a single block.
  EXPECT_EQ(CoreOf(ca.core).cellMass[1], CoreOf(ca.core).cellMass[0] + 4096);
  // The rows of cellKind point into the map's own storage, not into a copy, so a change through
  // either side is seen by both.
  EXPECT_EQ(CoreOf(ca.core).cellKind[1199], w.map->cellKind.data() + 1199 * 4096);
}

// Eight cells fill only half a chunk, so the number of chunks has to be rounded up; rounding down
// would leave none.
TEST(Allocate, OneTileGivesEightByEightCellsAndOneChunk) {
  CoreWorld w(1, 1);
  EXPECT_EQ(w.ca->core.gridWidth(), 8);
  EXPECT_EQ(w.ca->core.gridHeight(), 8);
  EXPECT_EQ(w.ca->core.chunks().chunksPerRow, 1);
  EXPECT_EQ(w.ca->core.chunks().chunkRows, 1);
  EXPECT_EQ(CoreOf(w.ca->core).chunkActivity.state.size(), 1u);
  w.ca->step();  // a tick on the smallest world runs through
  EXPECT_EQ(CoreOf(w.ca->core).clockStore.tickCounter, 1u);
}

// Gives each store checked below a value that differs from its reset state, so that a store the
// reset forgets is noticed.
TEST(Allocate, WorldResetEmptiesTheLivingWorld) {
  CoreWorld w(4, 4);
  Simulation& ca = *w.ca;
  CoreOf(ca.core).cellMass[3][3] = 0.7f;
  CoreOf(ca.core).wetFlags[3][3] = 1;
  CoreOf(ca.core).waterBooks.reservoir = 12.0;
  // The compensation belongs to the reservoir's total; left behind, it would shift the fresh
  // 500000.
  CoreOf(ca.core).waterBooks.reservoirCompensation = 1e-12;
  CoreOf(ca.core).waterBooks.balanceBaseline = 7.0;
  CoreOf(ca.core).waterBooks.pendingRounding = 0.5;
  CoreOf(ca.core).waterBooks.bookedRounding = 2.0;
  tn::test::PlantsOf(ca.plants).plants.push_back(Plant{});
  AnimalsOf(ca.animals).animals.push_back(Animal{});
  AnimalsOf(ca.animals).counters[AnimalCounter::Born] = 5;
  AnimalsOf(ca.animals).arrivalClock = 99.0;
  AnimalsOf(ca.animals).meadowGrazing[3] = 0.5;
  tn::test::SnowOf(ca.snowIce).piles[10] = 0.2;
  // Lowered by hand, so that the 1 found afterwards must come from clear().
  tn::test::SnowOf(ca.snowIce).changed = 0;
  tn::test::PlantsOf(ca.plants).eventQueue.push_back({1, 2});
  CoreOf(ca.core).clockStore.tickCounter = 77;
  ca.clear();
  EXPECT_EQ(CoreOf(ca.core).cellMass[3][3], 0.0f);
  EXPECT_EQ(CoreOf(ca.core).wetFlags[3][3], 0);
  EXPECT_EQ(CoreOf(ca.core).waterBooks.reservoir, 500000.0);
  EXPECT_EQ(CoreOf(ca.core).waterBooks.reservoirCompensation, 0.0);
  EXPECT_EQ(CoreOf(ca.core).waterBooks.balanceBaseline, 500000.0);
  EXPECT_EQ(CoreOf(ca.core).waterBooks.pendingRounding, 0.0);
  EXPECT_EQ(CoreOf(ca.core).waterBooks.bookedRounding, 0.0);
  EXPECT_TRUE(ca.plants.records().empty());
  EXPECT_TRUE(AnimalsOf(ca.animals).animals.empty());
  EXPECT_EQ(AnimalsOf(ca.animals).counters[AnimalCounter::Born], 5);  // counters survive
  EXPECT_EQ(AnimalsOf(ca.animals).arrivalClock, 0.0);
  EXPECT_TRUE(AnimalsOf(ca.animals).meadowGrazing.empty());
  EXPECT_TRUE(tn::test::SnowOf(ca.snowIce).piles.empty());
  EXPECT_EQ(tn::test::SnowOf(ca.snowIce).changed, 1);
  EXPECT_TRUE(tn::test::PlantsOf(ca.plants).eventQueue.empty());
  EXPECT_EQ(CoreOf(ca.core).clockStore.tickCounter, 0u);
  EXPECT_EQ(CoreOf(ca.core).tileLists.lastMapEdit, -1);
}

// Freezing leaves its trace in two places, the ice store and the cell kind. The kinds lie in the
// map's storage, so emptying the ice store alone would leave a closed cell without ice.
TEST(Allocate, WorldResetSetsIceCellsBackToOpen) {
  CoreWorld w(2, 2);
  Simulation& ca = *w.ca;
  CoreOf(ca.core).cellKind[5][6] = 2;
  // Ice is stored by cell index, row times grid width plus column: here 5 * 16 + 6 = 86.
  tn::test::IceOf(ca.snowIce).ice[5 * ca.core.gridWidth() + 6] = 0.9;
  tn::test::IceOf(ca.snowIce).freezeRequests.push_back(7);
  ca.clear();
  EXPECT_EQ(CoreOf(ca.core).cellKind[5][6], 0);
  EXPECT_TRUE(tn::test::IceOf(ca.snowIce).ice.empty());
  EXPECT_TRUE(tn::test::IceOf(ca.snowIce).freezeRequests.empty());
}

// The amounts are sums of powers of two, so they add up without rounding and the balance can be
// compared exactly.
TEST(ResetWater, WaterOnlyReturnsCellsDropsSnowAndIceAndKeepsTheRest) {
  CoreWorld w(4, 4);
  Simulation& ca = *w.ca;
  CoreOf(ca.core).cellMass[2][2] = 0.25f;
  CoreOf(ca.core).cellMass[20][9] = 1.0f;
  // The second grid holds the same water again, not more of it; counting both would return 0.25
  // too much.
  CoreOf(ca.core).cellMassNext[2][2] = 0.25f;
  CoreOf(ca.core).wetFlags[2][2] = 1;
  CoreOf(ca.core).wetFlagsNext[2][2] = 1;
  CoreOf(ca.core).horizontalFlux[2][2] = 0.1f;
  tn::test::SnowOf(ca.snowIce).piles[100] = 0.5;
  tn::test::IceOf(ca.snowIce).ice[7] = 0.125;
  // Cell index 7 is row 0, column 7, so this kind belongs to the ice entry set just above.
  CoreOf(ca.core).cellKind[0][7] = 2;
  FallingDrop drop;
  drop.water = 0.0625;
  tn::test::WeatherOf(ca.weather).drops.push_back(drop);
  Cloud cloud;
  cloud.water = 3.0;
  CloudsOf(tn::test::WeatherOf(ca.weather).cloudLayer).clouds.push_back(cloud);
  tn::test::SoilOf(ca.soil).soilMoisture[1] = 2.0;
  // Marks and state both start at 1, because the reset has to clear one and leave the other.
  CoreOf(ca.core).chunkActivity.marks[0] = 1;
  CoreOf(ca.core).chunkActivity.state[0] = 1;
  const double before = ca.core.books().reservoirTotal();

  ca.resetWater(false);

  // Cells, snow, ice and the falling drop add up to 1.9375. The cloud's 3.0 and the soil's 2.0 are
  // not in the sum, since both stay where they are.
  EXPECT_EQ(ca.core.books().reservoirTotal() - before, 0.25 + 1.0 + 0.5 + 0.125 + 0.0625);
  EXPECT_EQ(CoreOf(ca.core).cellMass[2][2], 0.0f);
  EXPECT_EQ(CoreOf(ca.core).cellMassNext[2][2], 0.0f);
  EXPECT_EQ(CoreOf(ca.core).horizontalFlux[2][2], 0.0f);
  EXPECT_EQ(CoreOf(ca.core).wetFlags[2][2], 0);
  EXPECT_EQ(CoreOf(ca.core).wetFlagsNext[2][2], 0);
  EXPECT_TRUE(tn::test::WeatherOf(ca.weather).drops.empty());
  EXPECT_TRUE(tn::test::SnowOf(ca.snowIce).piles.empty());
  EXPECT_TRUE(tn::test::IceOf(ca.snowIce).ice.empty());
  EXPECT_EQ(CoreOf(ca.core).cellKind[0][7], 0);
  EXPECT_EQ(CloudsOf(tn::test::WeatherOf(ca.weather).cloudLayer).clouds.size(), 1u);  // clouds and soil keep theirs
  EXPECT_EQ(tn::test::SoilOf(ca.soil).soilMoisture[1], 2.0);
  EXPECT_EQ(CoreOf(ca.core).chunkActivity.state[0], 0);
  EXPECT_EQ(CoreOf(ca.core).chunkActivity.marks[0], 1);  // the marks of this tick stay
  EXPECT_EQ(CoreOf(ca.core).tileLists.lastMapEdit, -1);
}

// The amounts all differ, so a store that is missed or counted twice shifts the total by a
// recognisable value. Together they make about 19.08.
TEST(ResetWater, EverythingReturnsEveryStoreAndTheSumIsKept) {
  CoreWorld w(4, 4);
  Simulation& ca = *w.ca;
  CoreOf(ca.core).cellMass[1][1] = 0.3f;
  tn::test::SnowOf(ca.snowIce).piles[3] = 0.4;
  tn::test::IceOf(ca.snowIce).ice[4] = 0.2;
  FallingDrop drop;
  drop.water = 0.05;
  tn::test::WeatherOf(ca.weather).drops.push_back(drop);
  Cloud cloud;
  cloud.water = 7.5;
  CloudsOf(tn::test::WeatherOf(ca.weather).cloudLayer).clouds.push_back(cloud);
  tn::test::WeatherOf(ca.weather).vapour[2] = 1.25;
  tn::test::SoilOf(ca.soil).soilMoisture[5] = 2.5;
  HoseParcel parcel;
  parcel.amount = 0.75;
  // Water inside a hose counts as a store of its own, beside the cells.
  CoreOf(ca.core).pumpStore.hoses[{1, 1}].push_back(parcel);
  Plant plant;
  plant.absorbedWater = 4.0;
  plant.reserve = 0.5;
  tn::test::PlantsOf(ca.plants).plants.push_back(plant);
  Seed seed;
  seed.water = 0.01;
  tn::test::PlantsOf(ca.plants).seeds.push_back(seed);
  Fungus fungus;
  // A fungus has no separate water field here: its size enters the balance one to one, while the
  // spore adds nothing.
  fungus.size = 0.6;
  tn::test::FungiOf(ca.fungi).fungi.push_back(fungus);
  tn::test::FungiOf(ca.fungi).spores.push_back(Spore{});
  Animal animal;
  animal.water = 1.0;
  animal.seedAmount = 0.02;
  AnimalsOf(ca.animals).animals.push_back(animal);
  // Grazing, nutrients, seed tiles and events are emptied too but hold no water, so they are
  // missing from the sum below.
  AnimalsOf(ca.animals).fishGrazing[0] = 0.3;
  tn::test::SoilOf(ca.soil).earthNutrient[3] = 0.9;
  tn::test::PlantsOf(ca.plants).seedTiles.push_back(1);
  tn::test::PlantsOf(ca.plants).seedTileKinds.push_back(28);
  tn::test::PlantsOf(ca.plants).eventQueue.push_back({0, 0});

  double stores = 0.0;
  // The cell stores a float, and 0.3f is about 1.2e-8 above 0.3. That is more than the tolerance
  // of 1e-9, so the sum has to use the float's value.
  for (double v : {double(0.3f), 0.4, 0.2, 0.05, 7.5, 1.25, 2.5, 0.75, 4.0, 0.5, 0.01, 0.6, 1.0, 0.02}) stores += v;
  const double before = ca.core.books().reservoirTotal();

  ca.resetWater(true);

  EXPECT_NEAR(ca.core.books().reservoirTotal(), before + stores, 1e-9);
  EXPECT_TRUE(ca.plants.records().empty());
  EXPECT_TRUE(ca.plants.seedsInFlight().empty());
  EXPECT_TRUE(tn::test::FungiOf(ca.fungi).fungi.empty());
  EXPECT_TRUE(tn::test::FungiOf(ca.fungi).spores.empty());
  EXPECT_TRUE(AnimalsOf(ca.animals).animals.empty());
  EXPECT_TRUE(CloudsOf(tn::test::WeatherOf(ca.weather).cloudLayer).clouds.empty());
  EXPECT_TRUE(CoreOf(ca.core).pumpStore.hoses.empty());
  EXPECT_TRUE(AnimalsOf(ca.animals).fishGrazing.empty());
  EXPECT_TRUE(tn::test::PlantsOf(ca.plants).seedTiles.empty());
  EXPECT_TRUE(tn::test::PlantsOf(ca.plants).eventQueue.empty());
  // Vapour, soil moisture and nutrients keep their size and are set to 0, whereas the lists above
  // are emptied.
  EXPECT_EQ(tn::test::WeatherOf(ca.weather).vapour[2], 0.0);
  EXPECT_EQ(tn::test::SoilOf(ca.soil).soilMoisture[5], 0.0);
  EXPECT_EQ(tn::test::SoilOf(ca.soil).earthNutrient[3], 0.0);
}

// From 2^53 on, doubles lie 2 apart, so adding 1 to the plain sum changes nothing, however often
// it is done. The part lost to rounding goes into the compensation, and the two together reach
// 2^53 + 2.
TEST(Reservoir, TwoSumKeepsWhatTheDoubleCannotHold) {
  double sum = 9007199254740992.0;  // 2^53
  double compensation = 0.0;
  tn::WaterBooks::compensatedAdd(sum, compensation, 1.0);
  EXPECT_EQ(sum, 9007199254740992.0);  // 2^53 + 1 is not representable
  EXPECT_EQ(compensation, 1.0);
  tn::WaterBooks::compensatedAdd(sum, compensation, 1.0);
  EXPECT_EQ(sum + compensation, 9007199254740994.0);
}

// Near 500000 doubles lie about 5.8e-11 apart, so each small addition may be off by half of that,
// and a million of them could drift by up to about 3e-5. The tolerance is smaller than that
// spacing, so the total must come back to exactly 500000.
TEST(Reservoir, ManySmallAmountsAreNotLost) {
  Simulation ca;
  CoreOf(ca.core).waterBooks.reservoir = 500000.0;
  for (int i = 0; i < 1000000; ++i) ca.core.addToReservoir(1e-7);
  for (int i = 0; i < 1000000; ++i) ca.core.addToReservoir(-1e-7);
  EXPECT_NEAR(ca.core.books().reservoirTotal(), 500000.0, 1e-15);
}
