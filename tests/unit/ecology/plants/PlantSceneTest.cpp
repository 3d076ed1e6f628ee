// The plant scene and its pictures: entries sorted by tile, seeds in front, direct colours until the
// picture arrives, jobs replaced in place, sway as row offsets, the hazed back layer, the bounded cache.
#include <gtest/gtest.h>

#include <cmath>

#include "GrownPlant.h"
#include "ecology/plants/PlantAppearance.h"
#include "ecology/plants/PlantPictures.h"
#include "ecology/plants/PlantPopulation.h"
#include "StateAccess.h"

namespace {

using tn::test::GrownPlant;
using tn::test::kCs;
using tn::test::kSpeciesGenome;

struct SceneWorld {
  PlantPopulation population;
  PlantPictures pictures;
  SceneWorld() {
    tn::test::PlantsOf(population).yearFractionSnapshot = 0.3;
    tn::test::PlantsOf(population).windSnapshot = 0.0;
  }
  Plant& add(const Plant& p) { return tn::test::PlantsOf(population).plants.emplace_back(p); }
  void publish() {
    population.buildScene(kCs);
    beginFrame();
  }
  void beginFrame() {
    population.adoptScene();
    pictures.beginFrame(population.drawnScene());
  }
  const PlantScene& scene() const { return *population.drawnScene(); }
  int waiting() {
    int kept = 0, built = 0, waiting = 0;
    pictures.imageStats(kept, built, waiting);
    return waiting;
  }
  void renderAll() {
    while (pictures.renderNextImage()) {
    }
  }
};

// Half cells (quarters) of the whole tile neighbourhood of a plant, in the renderer's order.
template <class Fn>
void ForEachCell(const PlantAppearance& a, Fn&& fn) {
  for (int cy = (a.y - 11) * kCs; cy < (a.y + 2) * kCs; ++cy) {
    for (int cx = (a.x - 4) * kCs; cx < (a.x + 5) * kCs; ++cx) fn(cx, cy);
  }
}

TEST(PlantScene, EntriesNameEveryTileAPlantMayPaintSortedByTile) {
  SceneWorld w;
  w.add(GrownPlant(kSpeciesGenome[0], 10));
  Plant& back = w.add(GrownPlant(kSpeciesGenome[4], 12));
  back.layer = 1;
  Plant& seedTile = w.add(GrownPlant(kSpeciesGenome[1], 20, 0.0));
  seedTile.isSeed = 1, seedTile.seedTile = 1;
  Seed& seed = tn::test::PlantsOf(w.population).seeds.emplace_back();
  seed.x = 33.7, seed.y = -2.2, seed.genome = kSpeciesGenome[5];
  w.publish();
  const PlantScene& s = w.scene();
  ASSERT_EQ(s.items.size(), 3u);
  ASSERT_EQ(s.seeds.size(), 1u);
  EXPECT_EQ(s.seeds[0].x, 33);
  EXPECT_EQ(s.seeds[0].y, -3);
  EXPECT_EQ(s.seeds[0].colour, FruitColour(kSpeciesGenome[5]));
  size_t expected = 1;
  for (int i = 0; i < 2; ++i) {
    for (uint8_t b : s.items[size_t(i)].grid) expected += b != 0;
  }
  EXPECT_EQ(s.entries.size(), expected);  // the seed tile's seed has none
  for (size_t i = 1; i < s.entries.size(); ++i) {
    const PlantSceneEntry &a = s.entries[i - 1], &b = s.entries[i];
    EXPECT_TRUE(int64_t(a.key) < int64_t(b.key) || (a.key == b.key && a.code <= b.code)) << i;
  }
  int seedEntries = 0, frontBase = 0, backCodes = 0;
  for (const PlantSceneEntry& e : s.entries) {
    seedEntries += e.code == 0 && e.key == PlantTileKey(4, -1);
    frontBase += e.index == 0 && e.code == 1 && e.key == PlantTileKey(10, 12);
    backCodes += e.index == 1 && (e.code == 3 || e.code == 4);
    if (e.code != 0) {
      EXPECT_NE(e.index, 2);
    }
  }
  EXPECT_EQ(seedEntries, 1);
  EXPECT_EQ(frontBase, 1);
  EXPECT_EQ(backCodes, int(expected) - 1 - int(std::count_if(s.entries.begin(), s.entries.end(),
                                                          [](const PlantSceneEntry& e) { return e.index == 0 && e.code != 0; })));
}

TEST(PlantScene, NoSceneOrAnEmptyTileIsTransparent) {
  SceneWorld w;
  uint32_t out[4] = {1, 2, 3, 4};
  EXPECT_EQ(w.pictures.pixelAt(5, 5, out), 0);
  EXPECT_EQ(out[0] | out[1] | out[2] | out[3], 0u);
  w.publish();  // an empty scene
  EXPECT_EQ(w.pictures.pixelAt(5, 5, out), 0);
  w.add(GrownPlant(kSpeciesGenome[0], 10));
  w.publish();
  EXPECT_EQ(w.pictures.pixelAt(-300, -7, out), 0);
  EXPECT_EQ(w.pictures.cellColour(-300, -7), 0u);
}

// Scenes are built again in the storage of older ones: once the plants are gone, no scene keeps
// their entries or appearances.
TEST(PlantScene, AfterThePlantsAreGoneNoSceneKeepsThem) {
  SceneWorld w;
  w.add(GrownPlant(kSpeciesGenome[0], 10));
  w.add(GrownPlant(kSpeciesGenome[1], 20));
  for (int build = 0; build < 3; ++build) w.publish();
  ASSERT_FALSE(w.scene().entries.empty());
  tn::test::PlantsOf(w.population).plants.resize(1);
  for (int build = 0; build < 3; ++build) {
    w.publish();
    EXPECT_EQ(w.scene().items.size(), 1u);
    for (const PlantSceneEntry& e : w.scene().entries) EXPECT_EQ(e.index, 0);
  }
  tn::test::PlantsOf(w.population).plants.clear();
  for (int build = 0; build < 3; ++build) {
    w.publish();
    EXPECT_TRUE(w.scene().items.empty());
    EXPECT_TRUE(w.scene().entries.empty());
  }
}

TEST(PlantScene, ASeedPaintsItsWholeCellInFrontOfThePlants) {
  SceneWorld w;
  w.add(GrownPlant(kSpeciesGenome[3], 10));
  Seed& seed = tn::test::PlantsOf(w.population).seeds.emplace_back();
  seed.x = 10 * kCs + 4.5, seed.y = 11 * kCs + 3.2, seed.genome = kSpeciesGenome[4];  // in the maple's trunk tile
  w.publish();
  uint32_t out[4];
  EXPECT_EQ(w.pictures.pixelAt(84, 91, out), 4);
  for (uint32_t c : out) EXPECT_EQ(c, FruitColour(kSpeciesGenome[4]));
  EXPECT_EQ(w.pictures.cellColour(84, 91), FruitColour(kSpeciesGenome[4]));
}

TEST(PlantScene, AFirstSeenPlantIsDrawnDirectlyThenFromItsPicture) {
  SceneWorld w;
  w.add(GrownPlant(kSpeciesGenome[2], 10));
  w.publish();
  const PlantAppearance a = w.scene().items[0];
  // Frame 1: no picture yet: one sample per cell, straight from the appearance, for all four quarters.
  int painted = 0;
  ForEachCell(a, [&](int cx, int cy) {
    uint32_t out[4];
    const int n = w.pictures.pixelAt(cx, cy, out);
    const uint32_t direct = a.pixel(cx - kCs * a.x, cy - kCs * a.y, kCs, 1, 1);
    EXPECT_EQ(n, direct != 0 ? 4 : 0);
    for (uint32_t c : out) EXPECT_EQ(c, direct);
    painted += n;
  });
  EXPECT_GT(painted, 400);
  EXPECT_EQ(w.waiting(), 1);  // one job, however often the plant was looked up
  EXPECT_TRUE(w.pictures.renderNextImage());
  EXPECT_FALSE(w.pictures.renderNextImage());
  // Frame 2: the full picture, sampled in the middle of each half cell.
  w.beginFrame();
  int kept = 0, built = 0, waiting = 0;
  w.pictures.imageStats(kept, built, waiting);
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(built, 1);
  EXPECT_EQ(waiting, 0);
  ForEachCell(a, [&](int cx, int cy) {
    uint32_t out[4];
    w.pictures.pixelAt(cx, cy, out);
    for (int q = 0; q < 4; ++q) {
      const int hx = 2 * (cx - kCs * a.x) + q % 2, hy = 2 * (cy - kCs * a.y) + q / 2;
      ASSERT_EQ(out[q], a.pixel(5 * hx + 2, hy, kCs, 2, 5)) << cx << "," << cy << " " << q;
    }
  });
  EXPECT_EQ(w.waiting(), 0);
}

TEST(PlantScene, ThePreviewRepeatsEveryFifthSampleAndTheFullPassRefinesNextToIt) {
  const Plant bush = GrownPlant(kSpeciesGenome[4], 10);
  PlantAppearance a;
  bush.appearance(a, kCs, 0.3, 0, 0.007);
  PlantImage image;
  image.renderPreview(a, kCs);
  ASSERT_EQ(image.width % (10 * kCs), 0);
  ASSERT_EQ(image.height % (2 * kCs), 0);
  PlantAppearance still = a;
  still.swayAmplitude = 0.0f;
  for (int i = 0; i < image.height; i += 3) {
    for (int s = 0; s < image.width; ++s) {
      ASSERT_EQ(image.pixels[size_t(i * image.width + s)], still.pixel(image.x0 + s / 5 * 5 + 2, image.y0 + i, kCs, 2, 5));
    }
  }
  const std::vector<uint32_t> preview = image.pixels;
  image.renderFull(a, kCs);
  for (int i = 0; i < image.height; ++i) {
    for (int s = 0; s < image.width; ++s) {
      const int j = s / 5;
      auto seen = [&](int g) { return g >= 0 && g < image.width / 5 && preview[size_t(i * image.width + 5 * g + 2)] != 0; };
      const uint32_t want = seen(j - 1) || seen(j) || seen(j + 1) ? still.pixel(image.x0 + s, image.y0 + i, kCs, 2, 5) : 0u;
      ASSERT_EQ(image.pixels[size_t(i * image.width + s)], want) << i << "," << s;
    }
  }
}

TEST(PlantScene, AChangedPlantKeepsOneJobAndItsOldPicture) {
  SceneWorld w;
  w.add(GrownPlant(kSpeciesGenome[4], 10));
  w.publish();
  uint32_t out[4];
  const int cx = 10 * kCs + 4, cy = 12 * kCs - 2;  // the tile above the bush's base
  w.pictures.pixelAt(cx, cy, out);
  w.renderAll();
  w.beginFrame();
  w.pictures.pixelAt(cx, cy, out);
  const uint32_t summer = out[0];
  ASSERT_NE(summer, 0u);
  // Autumn: a new picture is wanted; until it comes the summer one stays.
  tn::test::PlantsOf(w.population).yearFractionSnapshot = 0.62;
  w.publish();
  w.pictures.pixelAt(cx, cy, out);
  EXPECT_EQ(out[0], summer);
  EXPECT_EQ(w.waiting(), 1);
  // Later in autumn before the job ran: the waiting job is replaced, not doubled.
  tn::test::PlantsOf(w.population).yearFractionSnapshot = 0.66;
  w.publish();
  w.pictures.pixelAt(cx, cy, out);
  EXPECT_EQ(w.waiting(), 1);
  EXPECT_EQ(w.pictures.imageJobs.front().signature, w.scene().items[0].signature());
  w.renderAll();
  w.beginFrame();
  w.pictures.pixelAt(cx, cy, out);
  const PlantAppearance& a = w.scene().items[0];
  EXPECT_EQ(out[0], a.pixel(5 * (2 * 4) + 2, 2 * -2, kCs, 2, 5));
}

TEST(PlantScene, WindAloneShiftsPictureRowsAndQueuesNothing) {
  SceneWorld w;
  w.add(GrownPlant(kSpeciesGenome[0], 10));
  w.publish();
  uint32_t out[4];
  w.pictures.pixelAt(10 * kCs, 11 * kCs, out);
  w.renderAll();
  tn::test::PlantsOf(w.population).windSnapshot = 0.009;
  tn::test::PlantsOf(w.population).yearClockSnapshot = 77;
  w.publish();
  const PlantAppearance& a = w.scene().items[0];
  ASSERT_GT(std::abs(a.swayAmplitude), 0.5f);
  const PlantImage* image = w.pictures.itemImage(0, a, kCs);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(w.waiting(), 0);
  // Offsets: min(g / height, 1)^1.5 x amplitude x 10 samples, g the row's height in cells.
  for (int hy : {-60, -20, 13}) {
    const int r = hy - image->y0;
    const double g = 7.0 - (r + image->y0 + 0.5) * 0.5;
    const long shift = g <= 0.0 ? 0 : std::lround(std::pow(std::min(g / a.height, 1.0), 1.5) * a.swayAmplitude * 10.0);
    EXPECT_EQ(w.pictures.itemRowOffsets[0][size_t(r)], shift) << hy;
    for (int hx = -20; hx < 30; ++hx) {
      const int s = 5 * hx - int(shift) - image->x0 + 2;
      const uint32_t want = s >= 0 && s < image->width ? image->pixels[size_t(r * image->width + s)] : 0u;
      const int column = (hx >= 0 ? hx / 16 : -((-hx + 15) / 16)) + 4, row = (hy >= 0 ? hy / 16 : -((-hy + 15) / 16)) + 11;
      EXPECT_EQ(w.pictures.itemPixel(0, a, hx, hy, kCs), a.grid[row * 9 + column] ? want : 0u) << hx << "," << hy;
    }
  }
}

TEST(PlantScene, TheBackLayerIsHazedTowardsTheSky) {
  SceneWorld w;
  Plant& back = w.add(GrownPlant(kSpeciesGenome[4], 10));
  back.layer = 1;
  w.publish();
  // The earth row of the base tile: (80, 50, 20) and (110, 70, 30) hazed with (147, 187, 236).
  for (int cx = 80; cx < 88; ++cx) {
    uint32_t out[4];
    ASSERT_EQ(w.pictures.pixelAt(cx, 12 * kCs + 7, out), 4);
    for (uint32_t c : out) EXPECT_TRUE(c == 0x413326ffu || c == 0x574330ffu) << std::hex << c;
    const uint32_t cell = w.pictures.cellColour(cx, 12 * kCs + 7);
    EXPECT_TRUE(cell == 0x413326ffu || cell == 0x574330ffu) << std::hex << cell;
  }
}

TEST(PlantScene, UnusedPicturesAreDroppedAfterThreeHundredFrames) {
  SceneWorld w;
  w.add(GrownPlant(kSpeciesGenome[8], 10));
  w.add(GrownPlant(kSpeciesGenome[8], 20));
  w.publish();
  uint32_t out[4];
  auto look = [&](int tileX) { w.pictures.itemImage(tileX == 10 ? 0 : 1, w.scene().items[tileX == 10 ? 0 : 1], kCs); };
  look(10), look(20);
  w.renderAll();
  // Frame counter 1 now; plant 20 is never looked at again, plant 10 every 250 frames.
  for (int frame = 2; frame <= 400; ++frame) {
    w.beginFrame();
    if (frame % 250 == 0) look(10);
    if (frame == 300) {
      EXPECT_EQ(w.pictures.spriteCache.size(), 2u);  // plant 20 last used at frame 1: 299 frames ago
    }
  }
  EXPECT_EQ(w.pictures.spriteCache.size(), 1u);  // swept at frame 400
  EXPECT_EQ(w.pictures.spriteCache.count(PlantTileKey(10, 12)), 1u);
  (void)out;
}

TEST(PlantScene, TheCacheStaysBoundedOverALongRunWithAForestInView) {
  // 60 young plants side by side that move to a new tile every 25 frames: each move makes new cache
  // keys, and every plant is looked at in every frame. Old keys age out.
  SceneWorld w;
  constexpr int kPlants = 60, kFrames = 1500, kMoveEvery = 25;
  for (int i = 0; i < kPlants; ++i) w.add(GrownPlant(kSpeciesGenome[i % 9], 4 * i, 0.15));
  size_t most = 0, mostBytes = 0;
  for (int frame = 0; frame < kFrames; ++frame) {
    if (frame % kMoveEvery == 0) {
      for (Plant& p : tn::test::PlantsOf(w.population).plants) p.tileY += 1;
      w.population.buildScene(kCs);
    }
    w.beginFrame();
    for (int i = 0; i < kPlants; ++i) w.pictures.itemImage(i, w.scene().items[size_t(i)], kCs);
    w.renderAll();
    size_t bytes = 0;
    for (const auto& [key, image] : w.pictures.spriteCache) bytes += image.pixels.size() * sizeof(uint32_t);
    most = std::max(most, w.pictures.spriteCache.size());
    mostBytes = std::max(mostBytes, bytes);
  }
  // At most the keys of the last 400 frames (300 kept plus up to 100 until the sweep), 16 moves + 1.
  EXPECT_LE(most, size_t(kPlants * (400 / kMoveEvery + 1)));
  size_t oneSet = 0;
  for (const auto& [key, image] : w.pictures.spriteCache) oneSet = std::max(oneSet, image.pixels.size() * 4);
  EXPECT_LE(mostBytes, size_t(kPlants * (400 / kMoveEvery + 1)) * oneSet);
  EXPECT_GT(kFrames / kMoveEvery * kPlants, int(most) * 2);  // far fewer than all the keys ever made
}

}  // namespace
