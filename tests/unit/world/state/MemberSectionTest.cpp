// The sections the cloud layer, the plants and the fungi write and read themselves.
#include <gtest/gtest.h>

#include "StateTestSupport.h"
#include "ecology/plants/PlantSpecies.h"
#include "world/state/BlobStream.h"
#include "StateAccess.h"

namespace tn::test {
namespace {

// A plant section with one plant record of the given version and shape-value count.
std::vector<uint8_t> PlantSection(int version, int32_t shapeCount, uint8_t seedTileByte = 1) {
  std::vector<uint8_t> bytes;
  BlobWriter w(bytes, BlobWriter::Numbers::AsGiven);
  // The plant count is the second four-byte value, so it fills bytes 4 to 7.
  // NegativeCountFailsAndKeepsThePopulation changes byte 7, its highest.
  w.put<uint32_t>(0x1111u);
  w.put<uint32_t>(1);
  w.put<int32_t>(shapeCount);
  w.put<int32_t>(3), w.put<int32_t>(1);
  w.put<double>(9.0), w.put<double>(0.8), w.put<double>(1.0), w.put<double>(2.0), w.put<double>(3.0);
  w.put<uint8_t>(0), w.put<uint8_t>(seedTileByte);
  // Shape value i is 0.01 x (i + 1), so value 35 is 0.36 and value 29 is 0.30; a shift by one
  // place would show.
  for (int i = 0; i < shapeCount; ++i) w.put<double>(0.01 * (i + 1));
  // Each later version adds its fields behind the older ones, in the order the reader takes them.
  // A field put under the wrong version shifts all that follows.
  if (version >= 2) {
    w.put<uint32_t>(42), w.put<uint8_t>(0), w.put<double>(4.0), w.put<double>(5.0), w.put<uint8_t>(0);
    w.put<double>(0.0), w.put<double>(0.0);
  }
  if (version >= 6) w.put<double>(1.25), w.put<uint8_t>(0);
  if (version >= 12) w.put<uint8_t>(1);
  if (version >= 14) w.put<double>(0.5);
  if (version >= 21) w.put<double>(0.1);
  if (version >= 2) w.put<uint32_t>(0);
  return bytes;
}

TEST(PlantSection, MoreShapeValuesAreDroppedFewerLeaveZeros) {
  PlantPopulation wide;
  const std::vector<uint8_t> bytes40 = PlantSection(24, 40);
  BlobReader in40(bytes40);
  // The surplus shape values stand before the later fields, so the reader must step over them and
  // not just stop storing. The end reached and the nutrient of 0.1 show that it did.
  ASSERT_TRUE(wide.load(in40, 24));
  EXPECT_TRUE(in40.atEnd());
  EXPECT_DOUBLE_EQ(wide.records()[0].shapeCells[35], 0.36);
  EXPECT_EQ(wide.records()[0].layer, 1);
  EXPECT_EQ(wide.records()[0].nutrient, 0.1);

  PlantPopulation narrow;
  const std::vector<uint8_t> bytes30 = PlantSection(24, 30);
  BlobReader in30(bytes30);
  ASSERT_TRUE(narrow.load(in30, 24));
  EXPECT_DOUBLE_EQ(narrow.records()[0].shapeCells[29], 0.30);
  EXPECT_EQ(narrow.records()[0].shapeCells[30], 0.0);
  EXPECT_EQ(narrow.records()[0].shapeCells[35], 0.0);
}

TEST(PlantSection, Version1GivesLyingThirstySeedsWithoutShapes) {
  PlantPopulation population;
  const std::vector<uint8_t> bytes = PlantSection(1, 36);
  BlobReader in(bytes);
  // The record does hold 36 shape values, the first 0.01, yet shapeCells[0] stays 0: for version 1
  // they are read past and not kept.
  ASSERT_TRUE(population.load(in, 1));
  EXPECT_TRUE(in.atEnd());
  const Plant& p = population.records()[0];
  EXPECT_EQ(p.isSeed, 1);
  EXPECT_EQ(p.thirsty, 1);
  EXPECT_EQ(p.reserve, 0.0);
  EXPECT_EQ(p.shapeCells[0], 0.0);
  EXPECT_EQ(p.insects, 1.0);
  EXPECT_EQ(p.light, 1.0);
  EXPECT_TRUE(population.seedsInFlight().empty());
}

TEST(PlantSection, NegativeCountFailsAndKeepsThePopulation) {
  PlantPopulation population;
  tn::test::PlantsOf(population).plants.resize(2);
  std::vector<uint8_t> bytes = PlantSection(24, 36);
  bytes[7] = 0x80;  // plant count 2^31 + 1: negative as a signed number
  BlobReader in(bytes);
  // The load has to reject the count before it touches the plants it already holds.
  EXPECT_FALSE(population.load(in, 24));
  EXPECT_EQ(population.records().size(), 2u);
}

TEST(CloudSection, AnotherWidthFailsAndTheLayerKeepsItsClouds) {
  CloudLayer narrow;
  narrow.resize(4, 8);
  CloudsOf(narrow).clouds.push_back(Cloud{1.0, 2.0, 1.0, 0.0, 0, 8.0, 8.0});
  std::vector<uint8_t> bytes;
  BlobWriter w(bytes, BlobWriter::Numbers::AsGiven);
  narrow.save(w);

  CloudLayer wide;
  wide.resize(5, 8);
  // The saved cloud has x 1.0 and this one 3.0, so the last check tells a kept cloud from a loaded
  // one.
  CloudsOf(wide).clouds.push_back(Cloud{3.0, 1.0, 1.0, 0.0, 0, 8.0, 8.0});
  BlobReader in(bytes);
  EXPECT_FALSE(wide.load(in, 24));
  ASSERT_EQ(CloudsOf(wide).clouds.size(), 1u);
  EXPECT_EQ(CloudsOf(wide).clouds[0].x, 3.0);
}

TEST(PlantSpecies, GenomesAndPositionsChooseTheSpecies) {
  // Flower genomes begin with the hex digits f1a. The numbers of the loop are all below 2000, have
  // zeros there and must give one of the other species.
  EXPECT_EQ(PlantSpeciesOfGenome(0xf1a12345u), 8);
  for (uint32_t genome = 1; genome < 2000; ++genome) {
    const int species = PlantSpeciesOfGenome(genome);
    ASSERT_GE(species, 0);
    ASSERT_LE(species, 7);  // flowers only by their prefix
  }
  Plant grown;
  grown.genome = 0xf1a00000u;  // flower: growth rate 2.5
  // Full growth here is 16 units of water, and the step to flowering lies above 0.998 of it. The
  // age limit is exclusive: a plant whose age equals its lifetime no longer flowers.
  grown.absorbedWater = 16.0 * 0.998;
  grown.health = 1.0;
  EXPECT_FALSE(grown.canFlower());  // grown 0.998
  grown.absorbedWater = 16.0;
  EXPECT_TRUE(grown.canFlower());
  grown.age = grown.lifetime();
  EXPECT_FALSE(grown.canFlower());
}

}  // namespace
}  // namespace tn::test
