// Saving and loading the water state gives back the same world.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "StateFixtures.h"
#include "StateTestSupport.h"
#include "../map/MapTestSupport.h"
#include "world/dirt/DirtBalance.h"
#include "world/state/WaterStatistics.h"
#include "world/state/BlobStream.h"
#include "StateAccess.h"

namespace tn::test {
namespace {

TEST(StateRoundTrip, RichStateComesBackWithTheSameHash) {
  StateWorld saved;
  BuildRichState(*saved.ca);
  const uint64_t before = StateHash(*saved.ca);
  std::vector<uint8_t> blob;
  saved.ca->saveState(blob);

  StateWorld loaded;
  ASSERT_TRUE(loaded.ca->loadState(blob).whole());
  EXPECT_EQ(StateHash(*loaded.ca), before);
  EXPECT_FALSE(loaded.ca->lastStateLoadFailed());

  // Written again, the blob is the same byte for byte.
  std::vector<uint8_t> again;
  loaded.ca->saveState(again);
  EXPECT_EQ(again, blob);
}

// A broken cell is written as an empty one, so the saved world loads again with the rest of its water.
TEST(StateRoundTrip, NonFiniteCellValuesAreWrittenAsZeroAndTheStateLoads) {
  StateWorld saved;
  CoreOf(saved.ca->core).cellMass[3][20] = 0.5f;
  CoreOf(saved.ca->core).cellMass[3][21] = std::numeric_limits<float>::quiet_NaN();
  CoreOf(saved.ca->core).cellMass[20][5] = std::numeric_limits<float>::infinity();
  CoreOf(saved.ca->core).horizontalFlux[3][22] = -std::numeric_limits<float>::infinity();
  std::vector<uint8_t> blob;
  saved.ca->saveState(blob);

  StateWorld loaded;
  ASSERT_TRUE(loaded.ca->loadState(blob).whole());
  EXPECT_FALSE(loaded.ca->lastStateLoadFailed());
  EXPECT_EQ(CoreOf(loaded.ca->core).cellMass[3][20], 0.5f);
  EXPECT_EQ(CoreOf(loaded.ca->core).cellMass[3][21], 0.0f);
  EXPECT_EQ(CoreOf(loaded.ca->core).cellMass[20][5], 0.0f);
  EXPECT_EQ(CoreOf(loaded.ca->core).horizontalFlux[3][22], 0.0f);
}

// The reader holds a state of this version to a closed balance; a world whose balance is open when it
// is saved (an older program's blob taken as it was, or a drift) still saves a state that loads again,
// with the baseline at the total it holds and its water where it was.
TEST(StateRoundTrip, AWorldWithAnOpenBalanceSavesAStateThatLoadsAgain) {
  const struct {
    const char* name;
    std::function<void(Simulation&)> open;
  } cases[] = {
      {"older version taken as it was", [](Simulation& ca) { ASSERT_FALSE(ca.readState(BuildFixture(5), false)); }},
      {"baseline drifted by 2.5",
       [](Simulation& ca) {
         ASSERT_FALSE(ca.readState(BuildFixture(24), false));
         CoreOf(ca.core).waterBooks.balanceBaseline += 2.5;
       }},
      // Subtracting a gap this size from the baseline gives 0, not the world's total.
      {"baseline of -4.9e171 in an older blob",
       [](Simulation& ca) {
         ASSERT_FALSE(ca.readState(BuildFixture(5), false));
         CoreOf(ca.core).waterBooks.balanceBaseline = -4.93068e171;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StateWorld saved;
    c.open(*saved.ca);
    ASSERT_GT(std::fabs(CoreOf(saved.ca->core).waterBooks.balanceBaseline - WorldWaterTotal(*saved.ca)), kWaterBalanceTolerance);
    std::vector<uint8_t> blob;
    saved.ca->saveState(blob);

    StateWorld loaded;
    ASSERT_TRUE(loaded.ca->loadState(blob).whole());
    EXPECT_FALSE(loaded.ca->lastStateLoadFailed());
    EXPECT_DOUBLE_EQ(CoreOf(loaded.ca->core).waterBooks.balanceBaseline, WorldWaterTotal(*saved.ca));
    EXPECT_EQ(CoreOf(loaded.ca->core).cellMass[16][16], 0.5f);
    EXPECT_EQ(CoreOf(loaded.ca->core).waterBooks.reservoir, CoreOf(saved.ca->core).waterBooks.reservoir);
  }
}

// The same for the dirt books: a world whose books do not add up to its dirt when it is saved saves a
// state that loads again, with its dirt where it was and the books closed over it.
TEST(StateRoundTrip, AWorldWithOpenDirtBooksSavesAStateThatLoadsAgain) {
  const struct {
    const char* name;
    std::function<void(Simulation&)> open;
    const char* layer;  // the layer whose gap the save logs
  } cases[] = {
      {"older version taken as it was",
       [](Simulation& ca) {
         FixtureValues values;
         values.dirtAddedOff[DirtMud] = 5.0;
         ASSERT_FALSE(ca.readState(BuildFixture(23, values), false));
       },
       "mud"},
      {"mud rounding drifted to -1e6",
       [](Simulation& ca) {
         ASSERT_FALSE(ca.readState(BuildFixture(24), false));
         CoreOf(ca.core).dirtStore.accounts.rounding[DirtMud] = -1e6;
       },
       "mud"},
      {"added algae not a number (written as 0)",
       [](Simulation& ca) {
         ASSERT_FALSE(ca.readState(BuildFixture(24), false));
         CoreOf(ca.core).dirtStore.accounts.added[DirtAlgae] = std::numeric_limits<double>::quiet_NaN();
         CoreOf(ca.core).dirtStore.accounts.formed[DirtAlgae] = 0.25;
       },
       "algae"},
      // What was added cannot take this gap back within what a file stores: the books start again.
      {"out and removed of mud 1e15 each",
       [](Simulation& ca) {
         ASSERT_FALSE(ca.readState(BuildFixture(24), false));
         CoreOf(ca.core).dirtStore.accounts.out[DirtMud] = 1e15;
         CoreOf(ca.core).dirtStore.accounts.removed[DirtMud] = 1e15;
       },
       "mud"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StateWorld saved;
    c.open(*saved.ca);
    std::vector<uint8_t> blob;
    LogCapture log;
    saved.ca->saveState(blob);
    EXPECT_NE(log.text().find(std::string("Water state: the ") + c.layer + " dirt balance is open by"),
              std::string::npos)
        << log.text();

    StateWorld loaded;
    ASSERT_TRUE(loaded.ca->loadState(blob).whole()) << log.text();
    const DirtTotals books = loaded.ca->dirtTotals();
    for (int k = 0; k < DirtLayerCount; ++k) EXPECT_TRUE(DirtBalanced(books, k)) << k;
    EXPECT_EQ(WeatherOf(loaded.ca->weather).drops[0].dirt[DirtMud], 0.002);
    EXPECT_EQ(CoreOf(loaded.ca->core).pumpStore.hoses.at({2, 1})[0].dirt[DirtMud], 0.748);
  }
}

TEST(StateRoundTrip, HeaderCarriesTagVersionAndGrid) {
  StateWorld w;
  std::vector<uint8_t> blob;
  w.ca->writeState(blob);
  ASSERT_GE(blob.size(), 48u);
  EXPECT_EQ(std::string(blob.begin(), blob.begin() + 4), "TNWS");
  uint32_t fields[4];
  std::memcpy(fields, blob.data() + 4, sizeof fields);
  EXPECT_EQ(fields[0], 24u);
  EXPECT_EQ(fields[1], 40u);
  EXPECT_EQ(fields[2], 24u);
  EXPECT_EQ(fields[3], 16u);
  double reservoir;
  std::memcpy(&reservoir, blob.data() + 20, sizeof reservoir);
  EXPECT_EQ(reservoir, 500000.0);
}

TEST(StateRoundTrip, UnwrittenChunksLoadAsZeroAndWrittenChunksBecomeActive) {
  StateWorld saved;
  CoreOf(saved.ca->core).cellMass[3][20] = 0.5f;  // chunk 1 only
  CoreOf(saved.ca->core).horizontalFlux[3][21] = 0.125f;
  std::vector<uint8_t> blob;
  saved.ca->writeState(blob);
  uint32_t chunkCount;
  std::memcpy(&chunkCount, blob.data() + 44, sizeof chunkCount);
  EXPECT_EQ(chunkCount, 1u);

  StateWorld loaded;
  Simulation& ca = *loaded.ca;
  // Water left over from before the load is gone.
  CoreOf(ca.core).cellMass[20][2] = 0.9f;
  ASSERT_TRUE(ca.loadState(blob).whole());
  for (int y = 0; y < ca.core.gridHeight(); ++y) {
    for (int x = 0; x < ca.core.gridWidth(); ++x) {
      const float expected = (x == 20 && y == 3) ? 0.5f : 0.0f;
      EXPECT_EQ(CoreOf(ca.core).cellMass[y][x], expected) << x << "," << y;
      EXPECT_EQ(CoreOf(ca.core).cellMassNext[y][x], expected);
      EXPECT_EQ(CoreOf(ca.core).wetFlags[y][x], expected > 0 ? 1 : 0);
    }
  }
  EXPECT_EQ(CoreOf(ca.core).horizontalFlux[3][21], 0.125f);
  EXPECT_EQ(CoreOf(ca.core).chunkActivity.state, (std::vector<uint8_t>{0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(CoreOf(ca.core).chunkActivity.edges[1], 15);
}

TEST(StateRoundTrip, SplashParticlesAreNotSaved) {
  StateWorld saved;
  FallingDrop splash;
  splash.splash = 1;
  splash.water = 0.1;
  FallingDrop drip;
  drip.drip = 1;
  drip.y = 3.0;
  drip.water = 0.2;
  tn::test::WeatherOf(saved.ca->weather).drops = {splash, drip};
  std::vector<uint8_t> blob;
  saved.ca->writeState(blob);

  StateWorld loaded;
  ASSERT_TRUE(loaded.ca->loadState(blob).whole());
  ASSERT_EQ(tn::test::WeatherOf(loaded.ca->weather).drops.size(), 1u);
  const FallingDrop& d = tn::test::WeatherOf(loaded.ca->weather).drops[0];
  EXPECT_EQ(d.drip, 1);
  EXPECT_EQ(d.water, 0.2);
  EXPECT_EQ(d.originRow, 3.0);
  EXPECT_EQ(d.temperature, -1000.0f);
  EXPECT_EQ(d.life, 0);
}

TEST(StateRoundTrip, CloudLayerRestartsPaintingFromTheScroll) {
  StateWorld saved;
  CloudsOf(tn::test::WeatherOf(saved.ca->weather).cloudLayer).scroll = 2.3;
  CloudsOf(tn::test::WeatherOf(saved.ca->weather).cloudLayer).painting = 1;
  std::vector<uint8_t> blob;
  saved.ca->writeState(blob);

  StateWorld loaded;
  CloudLayer& sky = tn::test::WeatherOf(loaded.ca->weather).cloudLayer;
  ASSERT_TRUE(loaded.ca->loadState(blob).whole());
  EXPECT_EQ(CloudsOf(sky).scroll, 2.3);
  EXPECT_EQ(CloudsOf(sky).pixelScroll, 18);
  EXPECT_EQ(CloudsOf(sky).frontPixelScroll, 18);
  EXPECT_EQ(CloudsOf(sky).frontScroll, 2.3);
  EXPECT_EQ(CloudsOf(sky).cycleScroll, 2.3);
  EXPECT_EQ(CloudsOf(sky).painting, 0);
  EXPECT_FLOAT_EQ(CloudsOf(sky).subPixelOffset.load(), float((8 * 2.3 - 18) * 2));
}

}  // namespace
}  // namespace tn::test
