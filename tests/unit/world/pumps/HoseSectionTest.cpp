// The hose section of the saved water state: round trip and refusal of damaged input.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "world/pumps/HoseParcelSection.h"

namespace {

std::vector<uint8_t> Written(const HoseMap& hoses) {
  std::vector<uint8_t> blob;
  BlobWriter out(blob, BlobWriter::Numbers::AsGiven);
  tn::WriteHoseSection(hoses, out, tn::StoredTiles{64, 32});
  return blob;
}

bool Read(const std::vector<uint8_t>& blob, HoseMap& hoses) {
  BlobReader in(blob);
  return tn::ReadHoseSection(in, hoses) && in.atEnd();
}

HoseMap SampleHoses() {
  HoseMap hoses;
  hoses[{3, 4}].push_back({.amount = 0.25, .end = 1, .delay = 6, .dirt = {0.5, 0, 0, 0}, .temperature = 9.0f});
  hoses[{3, 4}].push_back({.amount = 0.125, .end = 0, .delay = 0});
  hoses[{9, 1}];  // an entry without parcels
  return hoses;
}

TEST(HoseSection, LayoutAndRoundTrip) {
  const std::vector<uint8_t> blob = Written(SampleHoses());
  ASSERT_EQ(blob.size(), 4u + 2 * 12 + 2 * 16);
  uint32_t words[4];
  std::memcpy(words, blob.data(), sizeof(words));
  EXPECT_EQ(words[0], 2u);  // entries
  EXPECT_EQ(words[1], 3u);  // first pump column
  EXPECT_EQ(words[2], 4u);  // its row
  EXPECT_EQ(words[3], 2u);  // its parcels

  HoseMap hoses;
  ASSERT_TRUE(Read(blob, hoses));
  ASSERT_EQ(hoses.size(), 2u);
  const auto& queue = hoses.at({3, 4});
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_EQ(queue[0].amount, 0.25);
  EXPECT_EQ(queue[0].end, 1);
  EXPECT_EQ(queue[0].delay, 6);
  // Dirt and temperature are not part of this section.
  EXPECT_EQ(queue[0].dirt[0], 0.0);
  EXPECT_EQ(queue[0].temperature, -1000.0f);
  EXPECT_EQ(queue[1].amount, 0.125);
  EXPECT_TRUE(hoses.at({9, 1}).empty());
}

TEST(HoseSection, EndIndexAboveTheSignedRangeReadsNegative) {
  HoseMap written;
  written[{0, 0}].push_back({.amount = 0.5, .end = -1, .delay = 2});
  HoseMap hoses;
  ASSERT_TRUE(Read(Written(written), hoses));
  EXPECT_EQ(hoses.at({0, 0})[0].end, -1);
}

TEST(HoseSection, RefusesEveryTruncation) {
  const std::vector<uint8_t> blob = Written(SampleHoses());
  for (size_t cut = 0; cut < blob.size(); ++cut) {
    HoseMap hoses;
    BlobReader in(blob.data(), cut);
    EXPECT_FALSE(tn::ReadHoseSection(in, hoses)) << "cut at " << cut;
  }
}

TEST(HoseSection, RefusesBadCountsAndAmounts) {
  const std::vector<uint8_t> blob = Written(SampleHoses());
  const auto patched = [&](size_t offset, auto value) {
    std::vector<uint8_t> copy = blob;
    std::memcpy(copy.data() + offset, &value, sizeof(value));
    HoseMap hoses;
    return Read(copy, hoses);
  };
  EXPECT_FALSE(patched(0, int32_t{-1}));                                // negative entry count
  EXPECT_FALSE(patched(0, uint32_t{0x7fffffff}));                       // more than the bytes hold
  EXPECT_FALSE(patched(12, int32_t{-2}));                               // negative parcel count
  EXPECT_FALSE(patched(12, uint32_t{3}));                               // more parcels than bytes
  EXPECT_FALSE(patched(16, std::numeric_limits<double>::quiet_NaN()));  // amount not finite
  EXPECT_FALSE(patched(16, std::numeric_limits<double>::infinity()));
  EXPECT_TRUE(patched(16, -1e-17));  // a rounding remnant is still water
}

}  // namespace
