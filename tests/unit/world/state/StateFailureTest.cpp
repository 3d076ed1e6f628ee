// Blobs that cannot be read leave the start state, keep the tiles and say why; damage never crashes.
#include <gtest/gtest.h>

#include <functional>

#include "StateAccess.h"
#include "../map/MapTestSupport.h"
#include "FileText.h"
#include "TestPaths.h"
#include "StateFixtures.h"
#include "StateTestSupport.h"

using tn::test::AnimalsOf;

namespace tn::test {
namespace {

// A world that is clearly not in the start state, with tiles and ice, to see what a failed load keeps.
void MakeLived(StateWorld& w) {
  // One tile in each layer, so that the comparison of both layers after a failed load has
  // something to lose.
  w.map->setTile(1, 2, TileStone, 0);
  w.map->setTile(3, 0, TileEarth, 1);
  BuildRichState(*w.ca);
}

// The start state of a world reset, as far as the blob reaches.
void ExpectStartState(const Simulation& ca) {
  // The reservoir equals the baseline because a world after a reset has no water anywhere else;
  // the checks of the stores below must agree with that.
  EXPECT_EQ(CoreOf(ca.core).waterBooks.reservoir, 500000.0);
  EXPECT_EQ(CoreOf(ca.core).waterBooks.reservoirCompensation, 0.0);
  EXPECT_EQ(CoreOf(ca.core).waterBooks.balanceBaseline, 500000.0);
  EXPECT_EQ(CoreOf(ca.core).clockStore.totalTimeUnits, 40000.0);
  // The published copy of the time is a field of its own and has to go back together with the
  // clock it mirrors.
  EXPECT_EQ(CoreOf(ca.core).clockStore.publishedTotalTime.load(), 40000.0);
  EXPECT_EQ(CoreOf(ca.core).clockStore.yearCount, 1);
  EXPECT_EQ(CoreOf(ca.core).clockStore.yearClock, tn::CoreClocks::StartYearClock);
  EXPECT_TRUE(tn::test::WeatherOf(ca.weather).drops.empty());
  EXPECT_TRUE(CoreOf(ca.core).pumpStore.hoses.empty());
  EXPECT_TRUE(ca.plants.records().empty());
  EXPECT_TRUE(tn::test::FungiOf(ca.fungi).fungi.empty());
  EXPECT_TRUE(CloudsOf(tn::test::WeatherOf(ca.weather).cloudLayer).clouds.empty());
  EXPECT_TRUE(tn::test::SnowOf(ca.snowIce).piles.empty());
  EXPECT_TRUE(tn::test::IceOf(ca.snowIce).ice.empty());
  EXPECT_TRUE(AnimalsOf(ca.animals).animals.empty());
  EXPECT_TRUE(CoreOf(ca.core).dirtStore.list.empty());
  // No chunk may be left allocated: a null pointer means that the chunk has no temperature record.
  for (const TemperatureChunk* chunk : CoreOf(ca.core).temperatureStore.chunks) EXPECT_TRUE(chunk == nullptr);
  // ASSERT ends this helper at the first wet cell, so a world left full of water gives one failure
  // and not one for each cell. It returns from the helper only, and the calling test goes on.
  for (size_t i = 0; i < CoreOf(ca.core).cellMass.size(); ++i) ASSERT_EQ(CoreOf(ca.core).cellMass.data()[i], 0.0f) << i;
}

struct Damage {
  const char* name;
  // Edits the values before the blob is built from them, so the rest of the blob stays well formed
  // and the damage named is the only one.
  std::function<void(FixtureValues&)> apply;
  // The whole text is compared, so rewording a message in the reader means changing it here too.
  const char* message;
};

// The message tells how far the reader came. A wrong tag, size or chunk size is not readable; a
// field outside its bounds, or too few or too many bytes, is incomplete; a blob with every field
// in bounds whose sums disagree is out of balance. So a baseline of 1e30 is incomplete and one of
// 1e8 unbalanced. Bit 52 is the lowest exponent bit of a double: flipped in 0.75 it gives 1.5,
// which leaves 0.75 unexplained.
const std::vector<Damage> kDamages = {
    {"tag", [](FixtureValues& f) { f.tag = 0x53574e55u; }, kStateNotReadable},
    {"width", [](FixtureValues& f) { f.width = 48; }, kStateNotReadable},
    {"height", [](FixtureValues& f) { f.height = 16; }, kStateNotReadable},
    {"chunk size", [](FixtureValues& f) { f.chunkSize = 8; }, kStateNotReadable},
    {"negative chunk count", [](FixtureValues& f) { f.chunkCount = -1; }, kStateNotReadable},
    {"reservoir not a number", [](FixtureValues& f) { f.reservoir = kNaN; }, kStateIncomplete},
    {"baseline infinite", [](FixtureValues& f) { f.baseline = HUGE_VAL; }, kStateIncomplete},
    {"chunk count beyond the bytes", [](FixtureValues& f) { f.chunkCount = 0x7fffffff; }, kStateIncomplete},
    {"chunk column", [](FixtureValues& f) { f.chunkX = 3; }, kStateIncomplete},
    {"chunk row", [](FixtureValues& f) { f.chunkY = -1; }, kStateIncomplete},
    {"mass not a number", [](FixtureValues& f) { f.mass = float(kNaN); }, kStateIncomplete},
    {"flux infinite", [](FixtureValues& f) { f.flux = HUGE_VALF; }, kStateIncomplete},
    {"cloud width", [](FixtureValues& f) { f.cloudWidth = 6; }, kStateIncomplete},
    {"cloud outside the ring", [](FixtureValues& f) { f.cloudX = 5.0; }, kStateIncomplete},
    {"negative cloud water", [](FixtureValues& f) { f.cloudWater = -1.0; }, kStateIncomplete},
    {"negative plant count", [](FixtureValues& f) { f.plantCount = -1; }, kStateIncomplete},
    {"plant count beyond the bytes", [](FixtureValues& f) { f.plantCount = 1000; }, kStateIncomplete},
    {"drop not a number", [](FixtureValues& f) { f.dropX = kNaN; }, kStateIncomplete},
    {"negative drop water", [](FixtureValues& f) { f.dropWater = -0.5; }, kStateIncomplete},
    {"parcel not a number", [](FixtureValues& f) { f.parcelAmount = kNaN; }, kStateIncomplete},
    {"negative parcel", [](FixtureValues& f) { f.parcelAmount = -0.3; }, kStateIncomplete},
    {"pump outside the map", [](FixtureValues& f) { f.pumpColumn = 5; }, kStateIncomplete},
    {"soil tile", [](FixtureValues& f) { f.soilTile = 15; }, kStateIncomplete},
    {"negative moisture", [](FixtureValues& f) { f.soilMoisture = -1.0; }, kStateIncomplete},
    {"vapour columns", [](FixtureValues& f) { f.vapourCount = 4; }, kStateIncomplete},
    {"negative total time", [](FixtureValues& f) { f.totalTime = -1.0; }, kStateIncomplete},
    {"fungus outside the map", [](FixtureValues& f) { f.fungusX = -1; }, kStateIncomplete},
    {"negative fungus", [](FixtureValues& f) { f.fungusSize = -0.1; }, kStateIncomplete},
    {"snow cell", [](FixtureValues& f) { f.snowCell = 960; }, kStateIncomplete},
    {"snow not a number", [](FixtureValues& f) { f.snowWater = kNaN; }, kStateIncomplete},
    {"year 0", [](FixtureValues& f) { f.year = 0; }, kStateIncomplete},
    {"year beyond 32 bits", [](FixtureValues& f) { f.year = int64_t(1) << 40; }, kStateIncomplete},
    {"ice cell", [](FixtureValues& f) { f.iceCell = -1; }, kStateIncomplete},
    {"negative animal count", [](FixtureValues& f) { f.animalCount = -2; }, kStateIncomplete},
    {"negative animal water", [](FixtureValues& f) { f.animalWater = -0.5; }, kStateIncomplete},
    {"animal home outside the grid", [](FixtureValues& f) { f.animalHomeX = 40; }, kStateIncomplete},
    {"more animals than the limit", [](FixtureValues& f) { f.animalCount = 2001; }, kStateIncomplete},
    {"animal beyond the side margin", [](FixtureValues& f) { f.animalX = 42.0; }, kStateIncomplete},
    {"animal left of the side margin", [](FixtureValues& f) { f.animalX = -2.5; }, kStateIncomplete},
    {"animal position not a number", [](FixtureValues& f) { f.animalX = kNaN; }, kStateIncomplete},
    {"negative carried seed", [](FixtureValues& f) { f.animalSeed = -0.01; }, kStateIncomplete},
    {"fish grazing key", [](FixtureValues& f) { f.fishKey = 6; }, kStateIncomplete},
    {"meadow grazing key", [](FixtureValues& f) { f.meadowKey = 15; }, kStateIncomplete},
    {"mouse level not a number", [](FixtureValues& f) { f.mouseLevel = kNaN; }, kStateIncomplete},
    {"dirt of more drops than read", [](FixtureValues& f) { f.dirtDropCount = 2; }, kStateIncomplete},
    {"temperature count", [](FixtureValues& f) { f.temperatureCount = 7; }, kStateIncomplete},
    {"temperature chunk twice",
     [](FixtureValues& f) {
       f.temperatureCount = 2;
       // Index 4 lies within the world's six chunks, so it is the repetition that is refused and
       // not the number.
       f.secondTemperatureIndex = 4;
     },
     kStateIncomplete},
    {"temperature not a number", [](FixtureValues& f) { f.temperature = float(kNaN); }, kStateIncomplete},
    {"one trailing byte", [](FixtureValues& f) { f.trailingBytes = 1; }, kStateIncomplete},
    {"one byte short", [](FixtureValues& f) { f.trailingBytes = -1; }, kStateIncomplete},
    {"baseline set to 1e8", [](FixtureValues& f) { f.baseline = 1e8; }, kStateUnbalanced},
    {"baseline set to 1e30", [](FixtureValues& f) { f.baseline = 1e30; }, kStateIncomplete},
    {"cloud water set to 1e8", [](FixtureValues& f) { f.cloudWater = 1e8; }, kStateUnbalanced},
    {"cloud water set to 1e30", [](FixtureValues& f) { f.cloudWater = 1e30; }, kStateIncomplete},
    {"reservoir off by 2", [](FixtureValues& f) { f.reservoir += 2.0; }, kStateUnbalanced},
    // A dirt account moved within the reader's bounds: the layer's books no longer add up.
    {"mud rounding set to -1e6", [](FixtureValues& f) { f.mudRounding = -1e6; },
     "Water state in map is out of balance (its mud does not add up to its dirt books, unexplained 1e+06), "
     "starting with an empty water world"},
    {"a bit of added mud flipped", [](FixtureValues& f) { f.mudAddedBitFlip = uint64_t(1) << 52; },
     "Water state in map is out of balance (its mud does not add up to its dirt books, unexplained 0.75), "
     "starting with an empty water world"},
    {"added mud off by just beyond the tolerance", [](FixtureValues& f) { f.dirtAddedOff[DirtMud] = -1.1e-6; },
     "Water state in map is out of balance (its mud does not add up to its dirt books, unexplained -1.1e-06), "
     "starting with an empty water world"},
    {"algae added off by 0.5", [](FixtureValues& f) { f.dirtAddedOff[DirtAlgae] = 0.5; },
     "Water state in map is out of balance (its algae does not add up to its dirt books, unexplained 0.5), "
     "starting with an empty water world"},
};

TEST(StateFailure, EachDamageFailsWithItsMessageAndLeavesTheStartState) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    // The world is 5 x 3 tiles, 40 x 24 cells and 3 x 2 chunks. Many damages are the first value
    // beyond these: snow cell 960 = 40 x 24, soil tile 15 = 5 x 3, pump column 5, chunk column 3,
    // and 7 temperature records for 6 chunks.
    StateWorld w;
    // Without a lived world before the read, the start state afterwards would prove nothing, as a
    // new world is already in it.
    MakeLived(w);
    const std::vector<uint16_t> layer0 = w.map->layers[0];
    const std::vector<uint16_t> layer1 = w.map->layers[1];
    FixtureValues values;
    damage.apply(values);
    // The read gives back its message, or no value on success, so a damage that is wrongly
    // accepted fails here as well.
    EXPECT_EQ(w.ca->readState(BuildFixture(24, values), false), std::string(damage.message));
    ExpectStartState(*w.ca);
    EXPECT_EQ(w.map->layers[0], layer0);
    EXPECT_EQ(w.map->layers[1], layer1);
    EXPECT_EQ(w.map->tileAt(1, 2, 0), TileStone);
    // Cell (1, 21) lies in tile column 0, row 2, beside the stone tile at column 1, so a kind left
    // over here could not come from the tiles.
    EXPECT_EQ(CoreOf(w.ca->core).cellKind[21][1], 0);  // the ice of the lived world is gone with it
  }
}

TEST(StateFailure, WidthMismatchLogsOneErrorLine) {
  // Six tiles wide against the five of the world below. The blob is whole in itself and only does
  // not fit.
  StateWorld other(6, 3);
  std::vector<uint8_t> blob;
  other.ca->writeState(blob);

  StateWorld w;
  MakeLived(w);
  LogCapture log;
  const LoadOutcome outcome = w.ca->loadState(blob);
  EXPECT_EQ(outcome.result, LoadOutcome::Result::NotWhole);
  // The caller gets this short text while the reader's full message goes to the log.
  EXPECT_EQ(outcome.problem, "its water state could not be read");
  EXPECT_TRUE(w.ca->lastStateLoadFailed());
  ExpectStartState(*w.ca);
  const std::string text = log.text();
  EXPECT_NE(text.find("loadStateLocked error: Water state in map not readable, starting with an empty water world\n"),
            std::string::npos)
      << text;
  // The failure passes through more than one function, and only one of them may log it.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}

TEST(StateFailure, TrailingByteAfterARealBlobIsIncomplete) {
  StateWorld saved;
  BuildRichState(*saved.ca);
  std::vector<uint8_t> blob;
  saved.ca->writeState(blob);
  // Everything up to here reads well, so the reader must also check that nothing is left over.
  // This blob comes from writeState, while the damage list builds its own.
  blob.push_back(0);

  StateWorld w;
  LogCapture log;
  EXPECT_FALSE(w.ca->loadState(blob).whole());
  ExpectStartState(*w.ca);
  EXPECT_NE(log.text().find("error: Water state in map is incomplete, starting with an empty water world"),
            std::string::npos);
}

TEST(StateFailure, FlippedBytesAndTruncationsNeverCrash) {
  StateWorld saved;
  BuildRichState(*saved.ca);
  std::vector<uint8_t> blob;
  saved.ca->writeState(blob);

  StateWorld w;
  // A successful read takes the blob's generators, which a later failed read keeps: start afresh.
  auto freshStart = [&w] {
    // The reset does not touch the four random generators, so their seeds are put back by hand.
    // Without that, the hash after an accepted blob would differ from startHash for good, and the
    // next rejected one would be blamed for it.
    w.ca->resetAll();
    CloudsOf(tn::test::WeatherOf(w.ca->weather).cloudLayer).generator.state = CloudLayerSeed;
    tn::test::PlantsOf(w.ca->plants).generator.state = PlantPopulationSeed;
    tn::test::FungiOf(w.ca->fungi).generator.state = FungusPopulationSeed;
    AnimalsOf(w.ca->animals).rng.state = AnimalPopulationSeed;
  };
  freshStart();
  // Taken after a fresh start, so that it describes the very state each later fresh start goes
  // back to.
  const uint64_t startHash = StateHash(*w.ca);
  LogCapture quiet;
  size_t accepted = 0;
  for (size_t at = 0; at < blob.size(); ++at) {
    // All bits, the highest and the lowest: 0x3f becomes 0xc0, 0xbf and 0x3e. In the last byte of
    // a little-endian number the highest bit is the sign, while the lowest bit of its first byte
    // changes the value least.
    for (uint8_t flip : {uint8_t(0xff), uint8_t(0x80), uint8_t(0x01)}) {
      std::vector<uint8_t> damaged = blob;
      damaged[at] ^= flip;
      // No value means that the read succeeded, so the world now holds the damaged blob's state
      // and has to be cleared before the next round.
      if (!w.ca->readState(damaged, false)) {
        ++accepted;  // a changed value that is still valid
        freshStart();
      } else {
        // No fresh start comes before this check: the failed read itself has to leave the start
        // state behind.
        ASSERT_EQ(StateHash(*w.ca), startHash) << "flip at " << at;
      }
    }
  }
  // Runs from no bytes at all to one byte short. No shorter piece of a blob may pass as a whole
  // one, wherever the cut falls.
  for (size_t length = 0; length < blob.size(); ++length) {
    std::vector<uint8_t> cut(blob.begin(), blob.begin() + std::ptrdiff_t(length));
    ASSERT_TRUE(w.ca->readState(cut, false).has_value()) << length;
    ASSERT_EQ(StateHash(*w.ca), startHash) << "cut at " << length;
  }
  // If the reader rejected everything, the loops above would pass without having tried a single
  // accepted value.
  EXPECT_GT(accepted, 0u);
}

TEST(StateFailure, LoadMapReportsAnUnreadableStateAndTheExitSaveKeepsTheFile) {
  const std::string dir = MakeTempDir("state");
  const std::string path = dir + "/world.map";
  Map map;
  map.resize(Map::DefaultWidth, Map::DefaultHeight);
  Simulation ca;
  ca.allocate(map);
  map.setTile(10, 100, TileStone, 0);
  CoreOf(ca.core).cellMass[700][300] = 0.75f;
  CoreOf(ca.core).cellMassNext[700][300] = 0.75f;
  // Wet flags, chunk state and edges are set by hand to what a load brings back, so that the hash
  // after the reload can equal the one taken before it.
  CoreOf(ca.core).wetFlags[700][300] = 1;
  CoreOf(ca.core).wetFlagsNext[700][300] = 1;
  CoreOf(ca.core).chunkActivity.state[size_t(ca.core.chunks().indexOfCell(300, 700))] = 1;
  CoreOf(ca.core).chunkActivity.edges[size_t(ca.core.chunks().indexOfCell(300, 700))] = 15;
  ASSERT_TRUE(ca.saveMap(path));
  const uint64_t savedHash = StateHash(ca);

  // The saved map reloads with its water.
  CoreOf(ca.core).cellMass[700][300] = 0.0f;
  ASSERT_TRUE(ca.loadMap(path).whole());
  EXPECT_EQ(StateHash(ca), savedHash);
  EXPECT_EQ(map.tileAt(10, 100, 0), TileStone);

  // A damaged blob: the tiles load, the water world starts empty, and the failure is told.
  std::vector<uint8_t> blob;
  // The extra byte goes in before the map is saved, so the file's stored length fits the blob and
  // the map file is sound; only the reader of the water state finds the damage.
  ca.writeState(blob);
  blob.push_back(1);
  ASSERT_TRUE(map.save(path, blob));
  const std::string stored = ReadFileText(path);
  LogCapture log;
  EXPECT_EQ(ca.loadMap(path).result, LoadOutcome::Result::NotWhole);
  EXPECT_TRUE(ca.lastStateLoadFailed());
  EXPECT_EQ(map.tileAt(10, 100, 0), TileStone);
  EXPECT_EQ(CoreOf(ca.core).cellMass[700][300], 0.0f);

  // Saving back to the current path would lose the stored water: refused, the file stays.
  EXPECT_FALSE(ca.saveMap(""));
  EXPECT_EQ(ReadFileText(path), stored);
  EXPECT_NE(log.text().find("Not saving"), std::string::npos);

  // A save under a name given on purpose works and ends the protection.
  const std::string copy = dir + "/copy.map";
  EXPECT_TRUE(ca.saveMap(copy));
  // The copy holds the tiles and the water world as it now is, empty. With the path moved to it,
  // later bare saves go to the copy, and the damaged file keeps its bytes.
  EXPECT_FALSE(ca.lastStateLoadFailed());
  EXPECT_EQ(map.currentPath, copy);
}

}  // namespace
}  // namespace tn::test
