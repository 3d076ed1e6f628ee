// The plant section of the saved water state: byte layout of plant and seed records, the limits on counts.
#include <gtest/gtest.h>

#include <cstring>

#include "ecology/plants/PlantPopulation.h"
#include "world/state/BlobStream.h"
#include "StateAccess.h"

namespace {

// Reads a T at any byte offset. Packed records put doubles at unaligned offsets, hence the memcpy
// instead of a pointer cast. Nothing checks the bounds, so the caller must know that offset +
// sizeof(T) fits.
template <class T>
T At(const std::vector<uint8_t>& bytes, size_t offset) {
  T value{};
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

TEST(PlantSection, RecordsTake402BytesAPlantAnd53ASeed) {
  PlantPopulation population;
  Plant& p = tn::test::PlantsOf(population).plants.emplace_back();
  // Nearly every field gets its own value, exactly representable in binary, so a swapped or
  // shifted field shows up and EXPECT_EQ on doubles holds.
  p.tileX = 7, p.tileY = -2, p.absorbedWater = 3.5, p.health = 0.75, p.dryTime = 11, p.floodedTime = 12;
  // seedTile is 9 rather than 1 to show that saving reduces a flag to 0 or 1.
  p.seedTimer = 13, p.removeMark = 1, p.seedTile = 9;
  for (int i = 0; i < Plant::ShapeCellCount; ++i) p.shapeCells[i] = i * 0.5;
  p.genome = 0xdeadbeefu, p.isSeed = 0, p.seedWait = 14, p.age = 15, p.deadWood = 1, p.wood = 0.25, p.decay = 0.125;
  p.reserve = 1.5, p.thirsty = 0, p.layer = 1, p.insects = 0.625, p.nutrient = 0.0625;
  tn::test::PlantsOf(population).seeds.push_back(Seed{1.5, 2.5, 0.25, -0.5, 0.75, 0xf1a00007u, 1, 99.0, 0.3});
  tn::test::PlantsOf(population).generator.state = 0x01020304u;

  std::vector<uint8_t> bytes;
  BlobWriter out(bytes, BlobWriter::Numbers::AsGiven);
  population.save(out, tn::StoredTiles{64, 32});
  // 12 bytes of header (generator state, plant count, shape values per plant), one plant, the seed
  // count, one seed. It is an ASSERT because the reads below would run past a shorter buffer.
  ASSERT_EQ(bytes.size(), 12u + 402u + 4u + 53u);
  EXPECT_EQ(At<uint32_t>(bytes, 0), 0x01020304u);
  EXPECT_EQ(At<uint32_t>(bytes, 4), 1u);
  EXPECT_EQ(At<uint32_t>(bytes, 8), 36u);
  // A plant is 50 bytes of leading fields, 36 doubles of shape (288) and a tail of 64: 50 + 288 +
  // 64 = 402.
  const size_t r = 12, tail = r + 50 + 8 * 36;
  EXPECT_EQ(At<int32_t>(bytes, r + 4), -2);
  EXPECT_EQ(At<double>(bytes, r + 8), 3.5);
  EXPECT_EQ(At<double>(bytes, r + 32), 12.0);
  EXPECT_EQ(At<double>(bytes, r + 40), 13.0);
  EXPECT_EQ(bytes[r + 48], 1);
  EXPECT_EQ(bytes[r + 49], 1);  // flags written as 0 or 1
  EXPECT_EQ(At<double>(bytes, r + 50 + 8 * 35), 17.5);
  EXPECT_EQ(At<uint32_t>(bytes, tail), 0xdeadbeefu);
  EXPECT_EQ(At<double>(bytes, tail + 13), 15.0);
  EXPECT_EQ(bytes[tail + 21], 1);
  EXPECT_EQ(At<double>(bytes, tail + 30), 0.125);
  EXPECT_EQ(At<double>(bytes, tail + 38), 1.5);
  EXPECT_EQ(bytes[tail + 47], 1);
  EXPECT_EQ(At<double>(bytes, tail + 48), 0.625);
  EXPECT_EQ(At<double>(bytes, tail + 56), 0.0625);
  // Five doubles, the genome at 40, a flag byte at 44 and a last double at 45 make the 53 bytes of
  // a seed.
  const size_t s = r + 402;
  EXPECT_EQ(At<uint32_t>(bytes, s), 1u);
  EXPECT_EQ(At<double>(bytes, s + 4 + 32), 0.75);
  EXPECT_EQ(At<uint32_t>(bytes, s + 4 + 40), 0xf1a00007u);
  EXPECT_EQ(bytes[s + 4 + 44], 1);
  EXPECT_EQ(At<double>(bytes, s + 4 + 45), 99.0);

  PlantPopulation back;
  BlobReader in(bytes);
  ASSERT_TRUE(back.load(in, 24));
  ASSERT_EQ(back.records().size(), 1u);
  EXPECT_EQ(back.records()[0].genome, 0xdeadbeefu);
  EXPECT_EQ(back.records()[0].seedTile, 1);
  EXPECT_EQ(back.records()[0].nutrient, 0.0625);
  // light and gridDirty have no bytes in the record, so these are the values a plant holds after
  // any load.
  EXPECT_EQ(back.records()[0].light, 1.0);
  EXPECT_EQ(back.records()[0].gridDirty, 1);
  ASSERT_EQ(back.seedsInFlight().size(), 1u);
  EXPECT_EQ(back.seedsInFlight()[0].drift, 0.0);  // not stored
  EXPECT_EQ(back.random().state, 0x01020304u);
}

// A section of count plants (version 24, 36 shape values) with zero bytes for their records, and seeds.
std::vector<uint8_t> Section(uint32_t generator, uint32_t plants, uint32_t seeds) {
  std::vector<uint8_t> bytes;
  BlobWriter out(bytes, BlobWriter::Numbers::AsGiven);
  out.put<uint32_t>(generator);
  out.put<uint32_t>(plants);
  out.put<uint32_t>(36);
  bytes.resize(bytes.size() + 402 * size_t(plants));
  // The seed count belongs behind the plant records, so it is built apart and appended; without
  // plants it lands at offset 12.
  std::vector<uint8_t> rest;
  BlobWriter tail(rest, BlobWriter::Numbers::AsGiven);
  tail.put<uint32_t>(seeds);
  rest.resize(rest.size() + 53 * size_t(seeds));
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  return bytes;
}

TEST(PlantSection, CountsBeyondThePlantLimitFailAndAStateOfZeroBecomesTheSeed) {
  const struct {
    uint32_t plants, seeds;
    bool loads;
  } cases[] = {{750, 0, true}, {751, 0, false}, {0, 750, true}, {0, 751, false}};
  for (const auto& c : cases) {
    PlantPopulation population;
    // Three plants already present reveal whether a failed load touches the list. With 0 plants
    // and 751 seeds the plant count is valid, yet all three must remain.
    tn::test::PlantsOf(population).plants.resize(3);
    const std::vector<uint8_t> bytes = Section(0, c.plants, c.seeds);
    BlobReader in(bytes);
    EXPECT_EQ(population.load(in, 24), c.loads) << c.plants << " " << c.seeds;
    EXPECT_EQ(population.records().size(), c.loads ? size_t(c.plants) : 3u);
    if (c.loads) {
      // A xorshift generator never leaves state zero, so a stored 0 is replaced on loading.
      EXPECT_EQ(population.random().state, PlantPopulationSeed);
    }
  }
}

}  // namespace
