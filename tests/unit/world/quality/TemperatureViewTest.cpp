// The temperature view: bytes per cell, building and the versioned copy for the renderer.
#include <gtest/gtest.h>

#include "QualityWorld.h"
#include "world/quality/TemperatureStore.h"
#include "world/quality/WaterTemperature.h"

namespace {

TEST(TemperatureView, BytesAreSixthsOfADegreeClampedToZeroToForty) {
  struct Case { float t; int byte; };
  for (Case c : {Case{40.0f, 240}, Case{39.99f, 240}, Case{0.08f, 0}, Case{0.09f, 1}, Case{0.0f, 0},
                 Case{-5.0f, 0}, Case{45.0f, 240}, Case{10.25f, 62}, Case{20.0f, 120},
                 Case{TemperatureChunk::Unset, 255}}) {
    EXPECT_EQ(tn::TemperatureViewByte(c.t), c.byte) << c.t;
  }
}

TEST(TemperatureView, ListsEveryRecordInChunkOrder) {
  // 4 x 4 tiles of 8 cells make 32 x 32 cells, so 2 x 2 chunks of 16; cell (20, 20) lies in chunk
  // 1 x 2 + 1 = 3. A list in order of creation would give 3, 0 and fail.
  QualityCore w(4, 4);
  w.temperature(20, 20, 40.0f);  // chunk 3, cell 4 x 16 + 4
  w.temperature(1, 0, 0.09f);    // chunk 0, cell 1
  tn::test::CoreOf(w.core()).temperatureStore.publishView();
  std::vector<int32_t> chunks;
  std::vector<uint8_t> bytes;
  int version = 0;
  ASSERT_TRUE(w.core().temperatures().fetchView(chunks, bytes, version));
  EXPECT_EQ(chunks, (std::vector<int32_t>{0, 3}));
  ASSERT_EQ(bytes.size(), 512u);
  EXPECT_EQ(bytes[0], 255);
  EXPECT_EQ(bytes[1], 1);
  EXPECT_EQ(bytes[256 + 68], 240);
  EXPECT_FALSE(w.core().temperatures().fetchView(chunks, bytes, version));
}

TEST(TemperatureView, EmptyViewStillGetsANewVersion) {
  QualityCore w(2, 2);
  // The leftover 7 and 9 must be gone after a fetch, which replaces the contents and does not
  // append.
  std::vector<int32_t> chunks{7};
  std::vector<uint8_t> bytes{9};
  int version = 0;
  ASSERT_TRUE(w.core().temperatures().fetchView(chunks, bytes, version));
  const int first = version;
  tn::test::CoreOf(w.core()).temperatureStore.publishView();
  ASSERT_TRUE(w.core().temperatures().fetchView(chunks, bytes, version));
  EXPECT_EQ(version, first + 1);
  EXPECT_TRUE(chunks.empty());
  EXPECT_TRUE(bytes.empty());
  chunks.push_back(1);
  EXPECT_FALSE(w.core().temperatures().fetchView(chunks, bytes, version));
  EXPECT_EQ(chunks.size(), 1u);  // untouched
}

TEST(TemperatureView, TheStoreAloneSwitchesItAndPublishesItsRecords) {
  tn::TemperatureStore store;
  store.resize(4, 2, 32, 32);
  EXPECT_FALSE(store.viewOn());
  store.setView(true);
  EXPECT_TRUE(store.viewOn());
  store.setView(false);
  EXPECT_FALSE(store.viewOn());
  store.chunkAt(17, 3).temperature[3 * 16 + 1] = 20.0f;  // chunk 1, cell 49
  store.publishView();
  std::vector<int32_t> chunks;
  std::vector<uint8_t> bytes;
  // A reader that holds version 1 is one behind after the publish. The view is switched off here,
  // and that holds back neither publishing nor fetching.
  int version = 1;
  ASSERT_TRUE(store.fetchView(chunks, bytes, version));
  EXPECT_EQ(version, 2);
  EXPECT_EQ(chunks, std::vector<int32_t>{1});
  ASSERT_EQ(bytes.size(), 256u);
  EXPECT_EQ(bytes[49], 120);
  EXPECT_EQ(bytes[0], 255);
  EXPECT_FALSE(store.fetchView(chunks, bytes, version));
}

}  // namespace
