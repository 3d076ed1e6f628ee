// The cloud section of the water-state blob: old records, broken values.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "StateAccess.h"
#include "ecology/weather/CloudLayer.h"
#include "world/state/BlobStream.h"

using tn::test::CloudsOf;

namespace {

// A cloud section of width 3 with the given clouds; version-3 records lack size and target size.
std::vector<uint8_t> Section(int version, const std::vector<Cloud>& clouds) {
  std::vector<uint8_t> bytes;
  BlobWriter w(bytes, BlobWriter::Numbers::AsGiven);
  // The fixed part is 4 + 8 + 8 + 4 = 24 bytes, then come three 8-byte cover values, so the cloud
  // count starts at byte 48. The tests below rely on these offsets.
  w.put<uint32_t>(3);
  w.put<int64_t>(17);
  w.put<double>(0.5);
  w.put<uint32_t>(0x1234u);
  for (int i = 0; i < 3; ++i) w.put<double>(0.25 * i);
  w.put<uint32_t>(uint32_t(clouds.size()));
  for (const Cloud& c : clouds) {
    // Four doubles and one byte make the 33 bytes of an old record; the two sizes bring a newer
    // one to 49.
    w.put<double>(c.x), w.put<double>(c.water), w.put<double>(c.speed), w.put<double>(c.rainCharge);
    w.put<uint8_t>(c.fresh);
    if (version > 3) w.put<double>(c.size), w.put<double>(c.targetSize);
  }
  return bytes;
}

TEST(CloudSection, Version3RecordsAre33BytesAndGetSize8) {
  const std::vector<uint8_t> bytes = Section(3, {Cloud{1.0, 2.0, 1.1, 0.5, 7, 0, 0}, Cloud{2.5, 0.25, 0.9, 0, 0, 0, 0}});
  ASSERT_EQ(bytes.size(), 24u + 3 * 8 + 4 + 2 * 33);
  CloudLayer sky;
  sky.resize(3, 8);
  BlobReader in(bytes);
  ASSERT_TRUE(sky.load(in, 3));
  EXPECT_TRUE(in.atEnd());
  ASSERT_EQ(CloudsOf(sky).clouds.size(), 2u);
  // The stored 7 comes back as 1: loading reduces a non-zero byte to a plain flag.
  EXPECT_EQ(CloudsOf(sky).clouds[0].fresh, 1);
  EXPECT_EQ(CloudsOf(sky).clouds[0].size, 8.0);
  EXPECT_EQ(CloudsOf(sky).clouds[0].targetSize, 8.0);
  EXPECT_EQ(CloudsOf(sky).clouds[1].x, 2.5);
  EXPECT_EQ(CloudsOf(sky).clouds[1].water, 0.25);
  EXPECT_EQ(CloudsOf(sky).driftCounter, 17);
  EXPECT_EQ(CloudsOf(sky).generator.state, 0x1234u);
  EXPECT_EQ(CloudsOf(sky).cover[2], 0.5);
}

TEST(CloudSection, ACountBeyondTheBytesLeftFails) {
  std::vector<uint8_t> bytes = Section(3, {Cloud{1.0, 2.0, 1.0, 0, 0, 0, 0}});
  // Byte 48 is the low byte of the little-endian count. Two records would need 66 bytes, but 33
  // follow.
  bytes[24 + 24] = 2;  // two version-3 clouds announced, one stored
  CloudLayer sky;
  sky.resize(3, 8);
  BlobReader in(bytes);
  EXPECT_FALSE(sky.load(in, 3));
  EXPECT_TRUE(CloudsOf(sky).clouds.empty());
}

TEST(CloudSection, ANonFiniteValueMakesTheSectionIncompleteAndKeepsTheLayer) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Each cloud breaks a single field, so a missing check on one field cannot hide behind another.
  const Cloud broken[] = {Cloud{nan, 1, 1, 0, 0, 8, 8}, Cloud{1, inf, 1, 0, 0, 8, 8}, Cloud{1, 1, nan, 0, 0, 8, 8},
                          Cloud{1, 1, 1, inf, 0, 8, 8}, Cloud{1, 1, 1, 0, 0, nan, 8}, Cloud{1, 1, 1, 0, 0, 8, -inf}};
  for (const Cloud& cloud : broken) {
    CloudLayer sky;
    sky.resize(3, 8);
    // This earlier cloud shows that a failed load leaves the layer as it was, neither emptied nor
    // partly overwritten.
    CloudsOf(sky).clouds.push_back(Cloud{0.5, 3.0, 1.0, 0.0, 0, 8.0, 8.0});
    // The version must be above 3, or the broken size and target size would never be written.
    const std::vector<uint8_t> bytes = Section(24, {cloud});
    BlobReader in(bytes);
    EXPECT_FALSE(sky.load(in, 24));
    ASSERT_EQ(CloudsOf(sky).clouds.size(), 1u);
    EXPECT_EQ(CloudsOf(sky).clouds[0].water, 3.0);
  }
}

}  // namespace
