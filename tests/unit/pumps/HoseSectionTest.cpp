// The hose section of the saved water state: round trip and refusal of damaged input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "world/HoseParcelSection.h"

namespace {

// Checks the byte form of the hose map: what WriteHoseSection appends to a string, ReadHoseSection
// has to rebuild from a given position, or refuse by returning false. This helper passes the
// string as bytes together with its size. The position is a reference that a successful read moves
// behind the section. Damaged input is made from a good blob, by cutting it short or by
// overwriting single fields.
bool Read(const std::string& blob, HoseMap& hoses, size_t& pos) {
  return tn::ReadHoseSection(reinterpret_cast<const uint8_t*>(blob.data()), blob.size(), pos, hoses);
}

HoseMap SampleHoses() {
  HoseMap hoses;
  hoses[{3, 4}].push_back({.amount = 0.25, .end = 1, .delay = 6, .dirt = {0.5, 0, 0, 0}, .temperature = 9.0f});
  hoses[{3, 4}].push_back({.amount = 0.125, .end = 0, .delay = 0});
  hoses[{9, 1}];  // an entry without parcels
  return hoses;
}

TEST(HoseSection, LayoutAndRoundTrip) {
  // The two bytes in front show that the writer appends to the string and that the reader starts
  // at pos, not at 0.
  std::string blob = "xy";
  tn::WriteHoseSection(SampleHoses(), blob);
  // 2 bytes in front, 4 for the entry count, 12 per entry (8 for the key, 4 for the parcel count)
  // and 16 per parcel: 2 + 4 + 24 + 32 = 62.
  ASSERT_EQ(blob.size(), 2u + 4 + 2 * 12 + 2 * 16);
  uint32_t entries = 0;
  std::memcpy(&entries, blob.data() + 2, 4);
  EXPECT_EQ(entries, 2u);

  HoseMap hoses;
  size_t pos = 2;
  ASSERT_TRUE(Read(blob, hoses, pos));
  EXPECT_EQ(pos, blob.size());
  ASSERT_EQ(hoses.size(), 2u);
  const HoseQueue& queue = hoses.at({3, 4});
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

TEST(HoseSection, EndIndexAboveSignedRangeReadsNegative) {
  HoseMap written;
  written[{0, 0}].push_back({.amount = 0.5, .end = -1, .delay = 2});
  std::string blob;
  tn::WriteHoseSection(written, blob);
  HoseMap hoses;
  size_t pos = 0;
  ASSERT_TRUE(Read(blob, hoses, pos));
  EXPECT_EQ(hoses.at({0, 0})[0].end, -1);
}

TEST(HoseSection, RefusesEveryTruncation) {
  std::string blob;
  tn::WriteHoseSection(SampleHoses(), blob);
  for (size_t cut = 0; cut < blob.size(); ++cut) {
    HoseMap hoses;
    size_t pos = 0;
    EXPECT_FALSE(Read(blob.substr(0, cut), hoses, pos)) << "cut at " << cut;
  }
}

TEST(HoseSection, RefusesBadCountsAndAmounts) {
  std::string blob;
  tn::WriteHoseSection(SampleHoses(), blob);
  // The type of value sets how many bytes are overwritten, 4 for the counts and 8 for an amount,
  // so each call must name its type. Offset 0 is the entry count, 12 the first parcel count, 16
  // the first amount.
  const auto patched = [&](size_t offset, auto value) {
    std::string copy = blob;
    std::memcpy(copy.data() + offset, &value, sizeof(value));
    HoseMap hoses;
    size_t pos = 0;
    return Read(copy, hoses, pos);
  };
  EXPECT_FALSE(patched(0, int32_t{-1}));                                   // negative entry count
  EXPECT_FALSE(patched(0, uint32_t{0x7fffffff}));                          // more than the bytes hold
  EXPECT_FALSE(patched(12, int32_t{-2}));                                  // negative parcel count
  // The blob has 60 bytes, so 44 follow offset 16, while 3 parcels need 48.
  EXPECT_FALSE(patched(12, uint32_t{3}));                                  // more parcels than bytes
  EXPECT_FALSE(patched(16, std::numeric_limits<double>::quiet_NaN()));     // amount not finite
  EXPECT_FALSE(patched(16, std::numeric_limits<double>::infinity()));
  EXPECT_TRUE(patched(16, -1e-17));  // a rounding remnant is still water
}

}  // namespace
