// Blobs of older versions, built by hand, load with the start values of what they lack.
#include <gtest/gtest.h>

#include "StateAccess.h"
#include "../map/MapTestSupport.h"
#include "StateFixtures.h"
#include "StateTestSupport.h"
#include "world/core/TimeUnits.h"

using tn::test::AnimalsOf;

namespace tn::test {
namespace {

// Loads a hand-built state blob into a fresh StateWorld and compares fields, reached through
// accessors such as CoreOf and WeatherOf, with exact numbers. readState returns an optional text
// that has no value when the read succeeded. The parameterised suite checks what versions 1 to 24
// have in common, and the single tests check where a version differs in layout or derived values.
// Two tests also go through loadState, which adds an outcome, log lines and, for one layout, a
// retry.
class StateVersions : public ::testing::TestWithParam<int> {};

TEST_P(StateVersions, EveryVersionLoads) {
  StateWorld w;
  const std::vector<uint8_t> blob = BuildFixture(GetParam());
  const std::optional<std::string> message = w.ca->readState(blob, false);
  // The text is dereferenced only when the expectation fails, and in that case it exists.
  EXPECT_FALSE(message.has_value()) << *message;
  EXPECT_EQ(CoreOf(w.ca->core).waterBooks.reservoir, 1234.5);
  EXPECT_EQ(CoreOf(w.ca->core).waterBooks.balanceBaseline, 1306.5);
  EXPECT_EQ(CoreOf(w.ca->core).cellMass[16][16], 0.5f);
  // Column 31 holds 0.5 and column 32 nothing, so a load shifted by a column would show.
  EXPECT_EQ(CoreOf(w.ca->core).cellMass[23][31], 0.5f);
  EXPECT_EQ(CoreOf(w.ca->core).cellMass[16][32], 0.0f);
  ASSERT_EQ(CloudsOf(tn::test::WeatherOf(w.ca->weather).cloudLayer).clouds.size(), 1u);
}

// Range excludes its end: 25 makes 24 the last version run, and a further version needs the end
// raised.
INSTANTIATE_TEST_SUITE_P(Versions1To24, StateVersions, ::testing::Range(1, 25));

// The year clock is multiplied by 10 on loading, so 150000 comes from a stored 15000. The total
// time takes its start value of 40000, which lies in year 1.
TEST(StateVersion, Version5ScalesTheYearClockAndLacksTimeAndCompensation) {
  StateWorld w;
  Simulation& ca = *w.ca;
  ASSERT_FALSE(ca.readState(BuildFixture(5), false));
  EXPECT_EQ(CoreOf(ca.core).clockStore.yearClock, 150000.0);
  EXPECT_EQ(CoreOf(ca.core).waterBooks.reservoirCompensation, 0.0);
  EXPECT_EQ(CoreOf(ca.core).clockStore.totalTimeUnits, 40000.0);
  EXPECT_EQ(CoreOf(ca.core).clockStore.yearCount, 1);
  EXPECT_EQ(tn::test::SoilOf(ca.soil).soilMoisture[6], 1.5);
  EXPECT_EQ(tn::test::WeatherOf(ca.weather).vapour, std::vector<double>(5, 0.01));
  ASSERT_EQ(tn::test::WeatherOf(ca.weather).drops.size(), 1u);
  EXPECT_EQ(tn::test::WeatherOf(ca.weather).drops[0].drip, 1);
  EXPECT_EQ(CoreOf(ca.core).pumpStore.hoses.at({2, 1}).size(), 1u);
  EXPECT_EQ(CoreOf(ca.core).pumpStore.hoses.at({2, 1})[0].amount, 0.3);
  EXPECT_TRUE(tn::test::FungiOf(ca.fungi).fungi.empty());
  EXPECT_EQ(CloudsOf(tn::test::WeatherOf(ca.weather).cloudLayer).clouds[0].size, 6.5);
  EXPECT_EQ(CloudsOf(tn::test::WeatherOf(ca.weather).cloudLayer).clouds[0].fresh, 1);

  FixtureValues late;
  late.yearClock = 130000.0;  // x 10 is beyond a year
  // Read into the same world again: 130000 x 10 = 1300000 is capped at YearUnits, not wrapped into
  // a next year.
  ASSERT_FALSE(ca.readState(BuildFixture(5, late), false));
  EXPECT_EQ(CoreOf(ca.core).clockStore.yearClock, YearUnits);
}

TEST(StateVersion, Version3CloudsTakeSizeEight) {
  StateWorld w;
  ASSERT_FALSE(w.ca->readState(BuildFixture(3), false));
  EXPECT_EQ(CloudsOf(tn::test::WeatherOf(w.ca->weather).cloudLayer).clouds[0].size, 8.0);
  EXPECT_EQ(CloudsOf(tn::test::WeatherOf(w.ca->weather).cloudLayer).clouds[0].targetSize, 8.0);
  EXPECT_EQ(CoreOf(w.ca->core).clockStore.yearClock, tn::CoreClocks::StartYearClock);  // not stored before version 4
  EXPECT_TRUE(CoreOf(w.ca->core).pumpStore.hoses.empty());
}

// 2500000 units are two full years and part of a third; years count from 1, so the year is 3.
TEST(StateVersion, Version6DerivesTheYearFromTheTotalTime) {
  StateWorld w;
  Simulation& ca = *w.ca;
  ASSERT_FALSE(ca.readState(BuildFixture(6), false));
  EXPECT_EQ(CoreOf(ca.core).clockStore.totalTimeUnits, 2500000.0);
  // The published atomics are separate copies, so the load has to set them too or their readers
  // would keep the old values.
  EXPECT_EQ(CoreOf(ca.core).clockStore.publishedTotalTime.load(), 2500000.0);
  EXPECT_EQ(CoreOf(ca.core).clockStore.yearCount, 3);
  EXPECT_EQ(CoreOf(ca.core).clockStore.publishedYear.load(), 3);
  EXPECT_EQ(CoreOf(ca.core).clockStore.yearClock, 15000.0);  // in units from version 6
}

TEST(StateVersion, Version7ReadsFungi) {
  StateWorld w;
  Simulation& ca = *w.ca;
  ASSERT_FALSE(ca.readState(BuildFixture(7), false));
  ASSERT_EQ(tn::test::FungiOf(ca.fungi).fungi.size(), 1u);
  const Fungus& f = tn::test::FungiOf(ca.fungi).fungi[0];
  EXPECT_EQ(f.kind, FungusTree);
  EXPECT_EQ(f.seed, 1);
  EXPECT_EQ(f.size, 0.4);
  EXPECT_EQ(f.sporeTimer, 40.0);
  EXPECT_EQ(f.seedTile, 1);
  EXPECT_EQ(f.waiting, 1);
  EXPECT_EQ(tn::test::FungiOf(ca.fungi).generator.state, 625341585u);
}

// With compensationField set, the reservoir takes 16 bytes: the amount 1234.5 and the compensation
// 0.25. readState alone calls this blob incomplete; loadState gets the same bytes and reads both
// values.
TEST(StateVersion, BrokenVersion7LoadsThroughTheRetryWithItsNotice) {
  StateWorld w;
  FixtureValues broken;
  broken.compensationField = true;
  const std::vector<uint8_t> blob = BuildFixture(7, broken);
  EXPECT_EQ(w.ca->readState(blob, false), std::string(kStateIncomplete));

  // Started after the direct readState, so the text holds only what loadState logs; the failed
  // first attempt must leave no error line in it.
  LogCapture log;
  ASSERT_TRUE(w.ca->loadState(blob).whole());
  EXPECT_EQ(CoreOf(w.ca->core).waterBooks.reservoirCompensation, 0.25);
  EXPECT_EQ(CoreOf(w.ca->core).waterBooks.reservoir, 1234.5);
  EXPECT_EQ(tn::test::FungiOf(w.ca->fungi).fungi.size(), 1u);
  const std::string text = log.text();
  EXPECT_NE(text.find("loadStateLocked info: Water state in map read with the 16-byte reservoir of the broken "
                      "version 7 (2026-10-01..03)\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("error"), std::string::npos);
}

TEST(StateVersion, Version10HasIceRightAfterSnowAndNoYear) {
  StateWorld w;
  Simulation& ca = *w.ca;
  ASSERT_FALSE(ca.readState(BuildFixture(10), false));
  EXPECT_EQ(tn::test::SnowOf(ca.snowIce).piles.at(50), 0.2);
  // Ice is keyed by row * 40 + column: 22 * 40 + 3 = 883 is the cell [22][3] checked next.
  EXPECT_EQ(tn::test::IceOf(ca.snowIce).ice.at(22 * 40 + 3), 0.7);
  EXPECT_EQ(CoreOf(ca.core).cellKind[22][3], 2);  // frozen cells are solid for the water
  EXPECT_EQ(CoreOf(ca.core).clockStore.yearCount, 3);
  EXPECT_EQ(CoreOf(ca.core).waterBooks.reservoirCompensation, 0.25);
}

TEST(StateVersion, Version18ReadsYearAnimalsGrazingAndTwoDirtLayers) {
  StateWorld w;
  Simulation& ca = *w.ca;
  ASSERT_FALSE(ca.readState(BuildFixture(18), false));
  EXPECT_EQ(CoreOf(ca.core).clockStore.yearCount, 4);
  ASSERT_EQ(AnimalsOf(ca.animals).animals.size(), 1u);
  EXPECT_EQ(AnimalsOf(ca.animals).animals[0].kind, AnimalHare);
  EXPECT_EQ(AnimalsOf(ca.animals).animals[0].id, 1u);
  EXPECT_EQ(AnimalsOf(ca.animals).animals[0].homeX, 3);
  EXPECT_EQ(AnimalsOf(ca.animals).arrivalClock, 5.5);
  EXPECT_EQ(AnimalsOf(ca.animals).fishGrazing.at(2), 1.0);
  EXPECT_EQ(AnimalsOf(ca.animals).meadowGrazing.at(3), 0.0);
  EXPECT_EQ(AnimalsOf(ca.animals).mouseGrazing.at(4), 0.5);
  EXPECT_EQ(CoreOf(ca.core).dirtStore.accounts.added[DirtMud], 0.75);
  EXPECT_EQ(tn::test::WeatherOf(ca.weather).drops[0].dirt[DirtMud], 0.002);
  // Without stored temperatures the chunk stays unallocated; it is not filled with a default.
  EXPECT_TRUE(CoreOf(ca.core).temperatureStore.chunks[4] == nullptr);
}

TEST(StateVersion, Version24ReadsTheTemperatures) {
  StateWorld w;
  Simulation& ca = *w.ca;
  ASSERT_FALSE(ca.readState(BuildFixture(24), false));
  ASSERT_TRUE(CoreOf(ca.core).temperatureStore.chunks[4] != nullptr);
  // 255 is the last index of a 16 by 16 chunk, so the array must have been read to its end.
  EXPECT_EQ(CoreOf(ca.core).temperatureStore.chunks[4]->temperature[255], 12.0f);
  EXPECT_EQ(CoreOf(ca.core).temperatureStore.chunks[4]->depth[0], 255);
  EXPECT_EQ(CoreOf(ca.core).dirtStore.accounts.added[DirtMud], 0.75);
}

TEST(StateVersion, EmptyBlobGivesTheStartStateWithoutALogLine) {
  StateWorld w;
  // Differs from the start value, so the check for 500000 shows that an empty blob resets a used
  // world.
  CoreOf(w.ca->core).waterBooks.reservoir = 7.0;
  LogCapture log;
  EXPECT_EQ(w.ca->loadState({}).result, LoadOutcome::Result::New);
  // An optional without a value equals no string, so readState must return a present but empty
  // text here, unlike after a successful read.
  EXPECT_EQ(w.ca->readState({}, false), std::string());
  EXPECT_EQ(CoreOf(w.ca->core).waterBooks.reservoir, 500000.0);
  EXPECT_FALSE(w.ca->lastStateLoadFailed());
  EXPECT_EQ(log.text(), "");
}

}  // namespace
}  // namespace tn::test
