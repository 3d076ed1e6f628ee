// The dirt section through the simulation: save and load give the same world; bad sections are refused.
#include <gtest/gtest.h>

#include <cstring>

#include "StateAccess.h"
#include "DirtTestWorld.h"
#include "world/dirt/DirtSection.h"

using namespace tn::test;

namespace {

// Drops and hose parcels as the blob's earlier sections would have read them.
void AddCarriers(Simulation& w) {
  // The dirt section stores what drops and parcels carry, not the carriers themselves, so a world
  // must already hold matching ones before it loads.
  tn::test::WeatherOf(w.weather).drops.resize(3);
  // Placed between two saved drops, so that a loader counting it would give the dirt of drops[2]
  // to the wrong drop.
  tn::test::WeatherOf(w.weather).drops[1].splash = 1;  // splash particles are not saved
  CoreOf(w.core).pumpStore.hoses[{2, 1}].resize(2);
  CoreOf(w.core).pumpStore.hoses[{0, 4}].resize(1);
}

void FillWorld(DirtTestWorld& world) {
  Simulation& w = world.w();
  world.setMass(10, 10, 0.7f);
  w.core.addDirtFromSource(10, 10, DirtMud, 0.3, DirtFromErosion);
  w.core.addDirtFromSource(40, 30, DirtAlgae, 0.01, DirtFromConsole);
  w.core.addDirtFromSource(3, 3, DirtNutrient, 0.2, DirtFromDung);
  // Written straight into the record, past addDirtFromSource, so the next line has to book the
  // same 0.5 by hand or the mud would not balance. The same holds for the dirt put into drops,
  // parcels and earth below.
  CoreOf(w.core).dirtStore.chunkAt(10, 10).deposit[tn::DirtStore::cellIndex(10, 11)] = 0.5f;
  CoreOf(w.core).dirtStore.accounts.added[DirtMud] += double(0.5f);
  AddCarriers(w);
  tn::test::WeatherOf(w.weather).drops[0].dirt[DirtOrganic] = 0.125;
  tn::test::WeatherOf(w.weather).drops[2].dirt[DirtAlgae] = 0.25;
  CoreOf(w.core).pumpStore.hoses[{0, 4}][0].dirt[DirtMud] = 0.0625;
  CoreOf(w.core).pumpStore.hoses[{2, 1}][1].dirt[DirtNutrient] = 1.5;
  CoreOf(w.core).dirtStore.accounts.added[DirtOrganic] += 0.125;
  CoreOf(w.core).dirtStore.accounts.added[DirtAlgae] += 0.25;
  CoreOf(w.core).dirtStore.accounts.added[DirtMud] += 0.0625;
  CoreOf(w.core).dirtStore.accounts.added[DirtNutrient] += 1.5;
  // Gives the rounding account a value of its own to be saved; added moves by the same 3e-9 so
  // that the mud still balances.
  CoreOf(w.core).dirtStore.accounts.rounding[DirtMud] = -3e-9;
  CoreOf(w.core).dirtStore.accounts.added[DirtMud] -= 3e-9;
  CoreOf(w.core).oxygenStore.levels[7] = 0.5;
  CoreOf(w.core).oxygenStore.levels[2] = 1.25;
  tn::test::SoilOf(w.soil).earthNutrient[11] = 0.75;
  CoreOf(w.core).dirtStore.accounts.added[DirtNutrient] += 0.75;
}

std::vector<uint8_t> SectionOf(DirtTestWorld& world) {
  std::vector<uint8_t> blob;
  BlobWriter out(blob, BlobWriter::Numbers::AsGiven);
  world.w().saveDirtState(out);
  return blob;
}

// A filled world and its saved section.
class DirtStateRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    FillWorld(saved);
    blob = SectionOf(saved);
  }
  DirtTestWorld saved{8, 6};
  std::vector<uint8_t> blob;
};

}  // namespace

TEST_F(DirtStateRoundTrip, SaveAndLoadGiveTheSameWorld) {

  DirtTestWorld loaded(8, 6);
  // Has to come before the load, which hands the saved dirt to carriers that already exist.
  AddCarriers(loaded.w());
  BlobReader in(blob);
  ASSERT_TRUE(loaded.w().loadDirtState(in, 24));
  EXPECT_TRUE(in.atEnd());

  Simulation& a = saved.w();
  Simulation& b = loaded.w();
  // Compares the order of the keys too, not just which chunks have a record.
  EXPECT_EQ(CoreOf(b.core).dirtStore.list, CoreOf(a.core).dirtStore.list);
  for (int32_t key : CoreOf(a.core).dirtStore.list) {
    // 4096 bytes are 4 layers of 256 floats, and the 1024 below are the 256 floats of the deposit.
    // A byte comparison allows no tolerance.
    EXPECT_EQ(std::memcmp(CoreOf(a.core).dirtStore.chunks[size_t(key)]->amount,
                          CoreOf(b.core).dirtStore.chunks[size_t(key)]->amount, 4096),
              0);
    EXPECT_EQ(std::memcmp(CoreOf(a.core).dirtStore.chunks[size_t(key)]->deposit,
                          CoreOf(b.core).dirtStore.chunks[size_t(key)]->deposit, 1024),
              0);
  }
  EXPECT_EQ(std::memcmp(&CoreOf(a.core).dirtStore.accounts, &CoreOf(b.core).dirtStore.accounts, sizeof(DirtAccounts)),
            0);
  EXPECT_EQ(tn::test::WeatherOf(b.weather).drops[0].dirt[DirtOrganic], 0.125);
  EXPECT_EQ(tn::test::WeatherOf(b.weather).drops[2].dirt[DirtAlgae], 0.25);
  EXPECT_EQ((CoreOf(b.core).pumpStore.hoses[{2, 1}][1].dirt[DirtNutrient]), 1.5);
  EXPECT_EQ((CoreOf(b.core).pumpStore.hoses[{0, 4}][0].dirt[DirtMud]), 0.0625);
  EXPECT_EQ(CoreOf(b.core).oxygenStore.levels, CoreOf(a.core).oxygenStore.levels);
  EXPECT_EQ(tn::test::SoilOf(b.soil).earthNutrient, tn::test::SoilOf(a.soil).earthNutrient);
  for (int k = 0; k < DirtLayerCount; ++k)
    EXPECT_EQ(DirtUnexplained(b.dirtTotals(), k), DirtUnexplained(a.dirtTotals(), k));
  EXPECT_LT(loaded.worstUnexplained(), 1e-15);

  // Saving the loaded world again must give the same bytes, which also covers fields that the
  // checks above do not name.
  EXPECT_EQ(SectionOf(loaded), blob);
}

TEST_F(DirtStateRoundTrip, RefusesSectionsThatDoNotFitTheWorld) {

  DirtTestWorld fewerDrops(8, 6);
  AddCarriers(fewerDrops.w());
  // Removes a saved drop, not the splash particle: one saved drop is left where the section has
  // dirt for two.
  tn::test::WeatherOf(fewerDrops.w().weather).drops.pop_back();
  BlobReader in(blob);
  EXPECT_FALSE(fewerDrops.w().loadDirtState(in, 24));

  // Cell (40, 30) lies in chunk column 2, row 1 of the saved grid, so its key is 1 x 4 + 2 = 6,
  // which has no place here. Key 0 would fit, but a refused load must leave no record at all.
  DirtTestWorld smaller(4, 3);  // 2 chunks: the saved keys lie beyond them
  AddCarriers(smaller.w());
  BlobReader in2(blob);
  EXPECT_FALSE(smaller.w().loadDirtState(in2, 24));
  EXPECT_TRUE(CoreOf(smaller.w().core).dirtStore.list.empty());
}

TEST(DirtState, HandBuiltVersion18Section) {
  std::vector<uint8_t> b;
  BlobWriter out(b, BlobWriter::Numbers::AsGiven);
  // Five account values for each of the two layers this version knows, the added amount first.
  // They match the 0.5 and 0.25 in the chunk below, so the loaded world balances.
  for (double v : {0.5, 0.0, 0.0, 0.0, 0.0, 0.25, 0.0, 0.0, 0.0, 0.0}) out.put(v);  // mud, then organic
  out.put(uint32_t(1));
  out.put(uint32_t(5));  // chunk column 1, row 1 of a 4-chunk-wide grid
  // Only index 0 of each layer is filled, which in chunk 5 is cell (16, 16). No deposit follows
  // the layers, so the loader has to supply zero for it.
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < 256; ++i) out.put(i == 0 ? (k == 0 ? 0.5f : 0.25f) : 0.0f);
  out.put(uint32_t(0));  // no drops
  out.put(uint32_t(0));  // no parcels

  // No carriers are added, in keeping with the zero counts of drops and parcels.
  DirtTestWorld world(8, 6);
  BlobReader in(b);
  ASSERT_TRUE(world.w().loadDirtState(in, 18));
  EXPECT_TRUE(in.atEnd());
  EXPECT_EQ(world.amount(16, 16, DirtMud), 0.5f);
  EXPECT_EQ(world.amount(16, 16, DirtOrganic), 0.25f);
  EXPECT_EQ(world.deposit(16, 16), 0.0f);
  EXPECT_EQ(CoreOf(world.w().core).dirtStore.accounts.added[DirtOrganic], 0.25);
  EXPECT_LT(world.worstUnexplained(), 1e-15);
}
