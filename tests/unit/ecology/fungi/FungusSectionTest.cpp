// The fungus section of the saved water state: 57 bytes a fungus, the counts it refuses, what a load
// replaces and what it leaves alone.
#include <gtest/gtest.h>

#include <cstring>

#include "ecology/fungi/FungusPopulation.h"
#include "world/state/BlobStream.h"
#include "StateAccess.h"

namespace {

std::vector<uint8_t> Saved(const FungusPopulation& population) {
  std::vector<uint8_t> bytes;
  BlobWriter out(bytes, BlobWriter::Numbers::AsGiven);
  population.save(out, tn::StoredTiles{64, 32});
  return bytes;
}

// The count is the second 4-byte value of the section, so the buffer must hold at least 8 bytes.
// Only the number changes and the records stay, which lets the tests make the count disagree with
// the length.
void SetCount(std::vector<uint8_t>& bytes, int32_t count) { std::memcpy(bytes.data() + 4, &count, 4); }

TEST(FungusSection, RecordsRoundTripIn57BytesWithTheirFlags) {
  FungusPopulation population;
  tn::test::FungiOf(population).generator.state = 0x01020304u;
  Fungus& f = tn::test::FungiOf(population).fungi.emplace_back();
  // Four 4-byte integers, five 8-byte numbers and one byte of flags make up the 57 bytes of a
  // record.
  f.tileX = 7, f.tileY = 3, f.kind = FungusTree, f.seed = -5, f.size = 0.75, f.age = 1000, f.dryTime = 2;
  f.floodedTime = 3, f.sporeTimer = 4, f.seedTile = 1, f.waiting = 1, f.dead = 1;
  // A spore in the air takes no part in the saved section: the size below has room for the 8
  // leading bytes and one fungus only.
  tn::test::FungiOf(population).spores.emplace_back();
  const std::vector<uint8_t> bytes = Saved(population);
  ASSERT_EQ(bytes.size(), 8u + 57u);
  // The record ends with its flags: seedTile and waiting are one bit each, 1 + 2 = 3. The dead
  // mark set above has no bit and comes back as 0.
  EXPECT_EQ(bytes.back(), 3);

  FungusPopulation loaded;
  tn::test::FungiOf(loaded).spores.emplace_back();
  BlobReader in(bytes);
  ASSERT_TRUE(loaded.load(in));
  // The section must be read to its last byte, or whatever follows it in a stream would start at
  // the wrong place.
  EXPECT_TRUE(in.atEnd());
  EXPECT_TRUE(tn::test::FungiOf(loaded).spores.empty());
  EXPECT_EQ(tn::test::FungiOf(loaded).generator.state, 0x01020304u);
  ASSERT_EQ(tn::test::FungiOf(loaded).fungi.size(), 1u);
  const Fungus& g = tn::test::FungiOf(loaded).fungi[0];
  EXPECT_EQ(g.tileX, 7);
  EXPECT_EQ(g.seed, -5);
  EXPECT_EQ(g.kind, FungusTree);
  EXPECT_EQ(g.size, 0.75);
  EXPECT_EQ(g.sporeTimer, 4.0);
  EXPECT_EQ(g.seedTile, 1);
  EXPECT_EQ(g.waiting, 1);
  EXPECT_EQ(g.dead, 0);
}

TEST(FungusSection, KindsAreClampedAndZeroSeedsAndGeneratorsReplaced) {
  FungusPopulation population;
  tn::test::FungiOf(population).generator.state = 0;
  tn::test::FungiOf(population).fungi.emplace_back().kind = 9;
  tn::test::FungiOf(population).fungi.back().seed = 0;
  const std::vector<uint8_t> bytes = Saved(population);
  FungusPopulation loaded;
  BlobReader in(bytes);
  ASSERT_TRUE(loaded.load(in));
  EXPECT_EQ(tn::test::FungiOf(loaded).fungi[0].kind, FungusTree);
  EXPECT_EQ(tn::test::FungiOf(loaded).fungi[0].seed, 1);
  // A generator state of 0 comes back as this fixed value, so such a state still continues the
  // same way on every load.
  EXPECT_EQ(tn::test::FungiOf(loaded).generator.state, 625341585u);
}

TEST(FungusSection, CountsAboveTheLimitNegativeOrBeyondTheBytesLeaveThePopulationAlone) {
  FungusPopulation many;
  for (int i = 0; i < FungusPopulation::FungusLimit + 1; ++i) tn::test::FungiOf(many).fungi.emplace_back().tileX = i;
  std::vector<uint8_t> tooMany = Saved(many);
  std::vector<uint8_t> atLimit = tooMany;
  // Dropping the last record and lowering the count to match gives a valid section exactly at the
  // limit, from which the damaged ones below are made.
  atLimit.resize(atLimit.size() - 57);
  SetCount(atLimit, FungusPopulation::FungusLimit);
  std::vector<uint8_t> negative = atLimit;
  SetCount(negative, -1);
  std::vector<uint8_t> cutShort = atLimit;
  cutShort.pop_back();
  std::vector<uint8_t> hugeCount = atLimit;
  // This count times 57 no longer fits into 32 bits, so a check against the remaining bytes must
  // not wrap round.
  SetCount(hugeCount, 0x7fffffff);

  for (const auto* bytes : {&tooMany, &negative, &cutShort, &hugeCount}) {
    FungusPopulation kept;
    tn::test::FungiOf(kept).fungi.emplace_back().tileX = 42;
    tn::test::FungiOf(kept).generator.state = 77;
    BlobReader in(*bytes);
    EXPECT_FALSE(kept.load(in));
    ASSERT_EQ(tn::test::FungiOf(kept).fungi.size(), 1u);
    EXPECT_EQ(tn::test::FungiOf(kept).fungi[0].tileX, 42);
    EXPECT_EQ(tn::test::FungiOf(kept).generator.state, 77u);
  }
  FungusPopulation loaded;
  BlobReader in(atLimit);
  ASSERT_TRUE(loaded.load(in));
  // The limit itself is still accepted; only one more is refused.
  EXPECT_EQ(tn::test::FungiOf(loaded).fungi.size(), size_t(FungusPopulation::FungusLimit));
}

}  // namespace
