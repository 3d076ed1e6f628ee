// The water temperature section of the water-state blob: round trip and refusal of broken sections.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "QualityWorld.h"
#include "world/state/BlobStream.h"
#include "StateAccess.h"

using tn::test::CoreOf;

namespace {

// Writes a section by hand, without the code under test: a 4-byte count, then for each record its
// chunk index and 256 floats. Nothing is checked here, so the tests can build broken sections with
// it.
std::vector<uint8_t> Section(std::initializer_list<int32_t> indices, float fill = 12.5f) {
  std::vector<uint8_t> out;
  BlobWriter writer(out, BlobWriter::Numbers::AsGiven);
  writer.put(uint32_t(indices.size()));
  for (int32_t index : indices) {
    writer.put(index);
    for (int i = 0; i < 256; ++i) writer.put(fill);
  }
  return out;
}

TEST(TemperatureSection, RoundTripKeepsEveryRecordAndStartsDepthsAt255) {
  QualityCore w(4, 4);
  // Cell (20, 3) lies in chunk 1 and cell (5, 30) in chunk 2 of the 2 x 2 chunks.
  w.temperature(20, 3, 17.25f);
  w.temperature(5, 30, 3.5f);
  // A depth other than 255, so that the last check can tell a reset depth from one carried through
  // the blob.
  CoreOf(w.core()).temperatureStore.chunkAt(5, 30).depth[0] = 4;
  std::vector<uint8_t> blob;
  BlobWriter writer(blob, BlobWriter::Numbers::AsGiven);
  w.core().temperatures().save(writer);
  // 4 + 2 x 1028 = 2060 bytes: the depths are not in the section.
  EXPECT_EQ(blob.size(), 4u + 2 * (4 + 1024));

  QualityCore back(4, 4);
  back.temperature(0, 0, 1.0f);  // replaced by the load
  BlobReader reader(blob);
  ASSERT_TRUE(back.core().loadTemperatureState(reader));
  EXPECT_TRUE(reader.atEnd());
  EXPECT_EQ(back.temperatureRecords(), 2);
  EXPECT_EQ(back.temperatureAt(20, 3), 17.25f);
  EXPECT_EQ(back.temperatureAt(5, 30), 3.5f);
  EXPECT_EQ(back.temperatureAt(6, 30), TemperatureChunk::Unset);
  EXPECT_EQ(CoreOf(back.core()).temperatureStore.chunks[2]->depth[0], 255);
}

TEST(TemperatureSection, CountZeroReadsAndLeavesNoRecord) {
  QualityCore w(4, 4);
  const std::vector<uint8_t> blob = Section({});
  BlobReader reader(blob);
  EXPECT_TRUE(w.core().loadTemperatureState(reader));
  EXPECT_EQ(w.temperatureRecords(), 0);
}

TEST(TemperatureSection, BrokenSectionsAreRefused) {
  struct Case { const char* what; std::vector<uint8_t> blob; int recordsKept; };
  std::vector<uint8_t> truncated = Section({1, 2});
  // Cuts into the last float of the second record. The first record is complete, yet the load must
  // keep none.
  truncated.resize(truncated.size() - 3);
  std::vector<uint8_t> negativeCount = Section({});
  const int32_t minus = -1;
  // The count is the first four bytes; read as unsigned, -1 becomes 4294967295.
  std::memcpy(negativeCount.data(), &minus, 4);
  std::vector<uint8_t> tooMany = Section({0, 1, 2, 3});
  // One more than the grid's four chunks, while four full records follow.
  const uint32_t five = 5;
  std::memcpy(tooMany.data(), &five, 4);
  // The last number is how many records remain after the refusal. A bad count leaves none; a
  // repeated index is noticed after the first record is in; a value that is not finite leaves its
  // chunk's record behind.
  const Case cases[] = {
      {"index named twice", Section({1, 1}), 1},
      {"index past the chunks", Section({4}), 0},
      {"negative index", Section({-2}), 0},
      {"short section", truncated, 0},
      {"negative count", negativeCount, 0},
      {"count above the chunks", tooMany, 0},
      {"not a number", Section({0}, std::numeric_limits<float>::quiet_NaN()), 1},
      {"infinite", Section({0}, std::numeric_limits<float>::infinity()), 1},
  };
  for (const Case& c : cases) {
    QualityCore w(4, 4);
    BlobReader reader(c.blob);
    EXPECT_FALSE(w.core().loadTemperatureState(reader)) << c.what;
    EXPECT_EQ(w.temperatureRecords(), c.recordsKept) << c.what;
    for (const TemperatureChunk* r : CoreOf(w.core()).temperatureStore.chunks) {
      if (r == nullptr) continue;
      // A refused load may leave a record, but no value in it may be infinite or not a number,
      // since one such cell would spoil every mean it enters.
      for (float t : r->temperature) EXPECT_TRUE(std::isfinite(t)) << c.what;
    }
  }
}

}  // namespace
