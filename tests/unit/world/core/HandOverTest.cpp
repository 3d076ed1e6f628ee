// What other threads take from the simulation: versioned lists, events, sound emitters, sky pixels.
#include <gtest/gtest.h>

#include "CoreWorld.h"
#include "StateAccess.h"

using tn::test::CoreOf;

// Checks how data leave the simulation and how single cells and tiles are read. A reader of a
// versioned list keeps its own copy and version number, and fetch overwrites both only when the
// list has a different version. Events and sound emitters are moved out instead, so a second taker
// finds nothing. Most tests write straight into the stores through the StateAccess helpers and
// read back through the public calls.
TEST(VersionedList, CopiesOnlyWhenTheVersionChanged) {
  VersionedList<PumpHoseView> list;
  std::vector<PumpHoseView> published(2);
  published[1].distance = 7;
  list.publish(published);

  // A new list already has version 1, so one publish makes it 2 and a reader at 0 is behind.
  std::vector<PumpHoseView> copy;
  int version = 0;
  EXPECT_TRUE(list.fetch(version, copy));
  ASSERT_EQ(copy.size(), 2u);
  EXPECT_EQ(copy[1].distance, 7);
  EXPECT_EQ(version, 2);

  copy[0].distance = 99;  // the caller's copy is left alone when nothing changed
  EXPECT_FALSE(list.fetch(version, copy));
  EXPECT_EQ(copy[0].distance, 99);
  EXPECT_EQ(version, 2);
}

// Before any publication the list is empty but has version 1. A reader at 0 therefore gets true
// once, with an empty result, and false from then on.
TEST(VersionedList, ReadersStartingFromZeroGetTheFirstPublication) {
  Simulation ca;
  std::vector<SoilTileView> soil;
  int version = 0;
  EXPECT_TRUE(ca.fetchSoilView(soil, version));
  EXPECT_TRUE(soil.empty());
  EXPECT_EQ(version, 1);
  EXPECT_FALSE(ca.fetchSoilView(soil, version));
}

TEST(VersionedList, TemperatureViewHandsOverBothLists) {
  Simulation ca;
  CoreOf(ca.core).temperatureStore.view.update([](std::vector<int32_t>& chunks, std::vector<uint8_t>& bytes) {
    chunks.push_back(5);
    bytes.assign(256, 42);
  });
  std::vector<int32_t> chunks;
  std::vector<uint8_t> bytes;
  // Matches the version before the update, so the successful fetch below proves that update()
  // raised it. One version covers both lists.
  int version = 1;
  EXPECT_TRUE(ca.fetchTemperatureView(chunks, bytes, version));
  EXPECT_EQ(chunks, std::vector<int32_t>{5});
  EXPECT_EQ(bytes.size(), 256u);
  EXPECT_EQ(version, 2);
  EXPECT_FALSE(ca.fetchTemperatureView(chunks, bytes, version));
}

TEST(HandOver, EventsAreTakenOutWhole) {
  Simulation ca;
  tn::test::PlantsOf(ca.plants).eventQueue = {{1, 2}, {3, 4}};
  std::vector<SeedTileEvent> events;
  ca.takeEvents(events);
  EXPECT_EQ(events, (std::vector<SeedTileEvent>{{1, 2}, {3, 4}}));
  std::vector<SeedTileEvent> again;
  ca.takeEvents(again);
  EXPECT_TRUE(again.empty());
}

TEST(HandOver, SoundEmittersAreTakenOutWholeAndMarkAListener) {
  Simulation ca;
  EXPECT_EQ(tn::test::WeatherOf(ca.weather).listenerFlag.load(), 0);
  tn::test::WeatherOf(ca.weather).soundEmitters.resize(3);
  // The one element already in the list must be replaced: the result is 3 entries, not 4.
  std::vector<SoundEmitter> list(1);
  ca.takeSoundEmitters(list);
  EXPECT_EQ(list.size(), 3u);
  EXPECT_TRUE(tn::test::WeatherOf(ca.weather).soundEmitters.empty());
  EXPECT_EQ(tn::test::WeatherOf(ca.weather).listenerFlag.load(), 1);
}

TEST(HandOver, TemperatureViewSwitch) {
  Simulation ca;
  EXPECT_FALSE(ca.temperatureViewOn());
  ca.setTemperatureView(true);
  EXPECT_TRUE(ca.temperatureViewOn());
  ca.setTemperatureView(false);
  EXPECT_FALSE(ca.temperatureViewOn());
}

// The image has 8 pixels per tile across and 96 rows, whatever the map's height. For 3 tiles the
// last pixel is (23, 95), at index 95 * 24 + 23 = 2303.
TEST(HandOver, CloudLayerValueIsZeroBeforeAllocateAndOutsideTheImage) {
  Simulation unsized;
  for (int y : {-1, 0, 50, 96}) {
    for (int x : {-1, 0, 10, 5000}) EXPECT_EQ(unsized.cloudLayerValue(x, y), 0u);
  }
  CoreWorld w(3, 2);
  Simulation& ca = *w.ca;
  const int imageWidth = 3 * 8;
  tn::test::CloudsOf(tn::test::WeatherOf(ca.weather).cloudLayer).frontImage[size_t(95) * imageWidth + 23] = 0x11223344u;
  EXPECT_EQ(ca.cloudLayerValue(23, 95), 0x11223344u);
  EXPECT_EQ(ca.cloudLayerValue(24, 95), 0u);
  EXPECT_EQ(ca.cloudLayerValue(23, 96), 0u);
  // Index 95 * 24 - 1 = 2279 would still lie inside the image, so x must be checked by itself and
  // not just the index.
  EXPECT_EQ(ca.cloudLayerValue(-1, 95), 0u);
}

// Grids are indexed by row first, while mass() takes x first.
TEST(HandOver, MassReadsTheCurrentGrid) {
  CoreWorld w(2, 2);
  CoreOf(w.ca->core).cellMass[9][4] = 0.375f;
  EXPECT_EQ(w.ca->mass(4, 9), 0.375f);
}

TEST(Grid, TileIsOpenUpToTheGridEdge) {
  CoreWorld w(2, 2);
  Simulation& ca = *w.ca;
  EXPECT_TRUE(ca.core.tileIsOpen(1, 1));  // its right and bottom edges are the grid's
  EXPECT_FALSE(ca.core.tileIsOpen(2, 0));
  EXPECT_FALSE(ca.core.tileIsOpen(0, 2));
  // This is the last corner cell of tile (1, 1), which covers cells 8 to 15 both ways; one closed
  // cell closes the whole tile.
  CoreOf(ca.core).cellKind[15][15] = 2;  // ice counts as not open
  EXPECT_FALSE(ca.core.tileIsOpen(1, 1));
  EXPECT_TRUE(ca.core.tileIsOpen(0, 0));
}

// Chunks are 16 cells wide, so column 3 lies in chunk 0 and column 20 in chunk 1. Only chunk 1 is
// marked: there the snapshot's 2 is seen, while chunk 0 shows the live 1.
TEST(Grid, FlowSeesTheSnapshotOnlyInMarkedChunks) {
  CoreWorld w(4, 2);
  Simulation& ca = *w.ca;
  CoreOf(ca.core).cellKind[3][3] = 1;
  CoreOf(ca.core).cellKindSnapshot[3][3] = 0;
  CoreOf(ca.core).cellKind[3][20] = 0;
  CoreOf(ca.core).cellKindSnapshot[3][20] = 2;
  CoreOf(ca.core).chunkActivity.marks[1] = 1;
  EXPECT_EQ(ca.core.isSolidForFlow(3, 3), 1);
  EXPECT_EQ(ca.core.isSolidForFlow(20, 3), 2);
}
