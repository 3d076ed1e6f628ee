// Building, handing over and looking up the animal scene: draw records, dens and their buckets.
#include <algorithm>
#include <cmath>

#include "animals/AnimalKinds.h"
#include "animals/AnimalPopulation.h"
#include "animals/AnimalSprites.h"
#include "animals/walkers/WalkerParams.h"
#include "util/IntegerDivision.h"
#include "world/core/TimeUnits.h"

namespace {

// A den animal asleep or brooding within a cell of its home spot is inside its den: only the den shows.
bool InsideDen(const Animal& a) {
  // A negative homeX counts as having no home spot, so such an animal is always drawn itself.
  if (!IsWalker(a.kind) || !LivesInDen(a.kind, a.variant) || a.homeX < 0) return false;
  if (a.state != AnimalSleep && a.state != AnimalBrood) return false;
  // The home spot is the middle of the home cell, just above its lower edge. Home cell (10, 20)
  // gives (10.5, 20.99), so the animal is hidden while x lies strictly between 9.5 and 11.5 and y
  // strictly between 19.99 and 21.99.
  return std::fabs(a.x - (a.homeX + 0.5)) < 1.0 && std::fabs(a.y - (a.homeY + 0.99)) < 1.0;
}

uint8_t DrawFlags(const Animal& a) {
  uint8_t flags = 0;
  if (a.facingLeft) flags |= AnimalDrawFacingLeft;
  if (a.female) flags |= AnimalDrawFemale;
  if (a.age < KindParams(a.kind).adultAgeDays * DayUnits) flags |= AnimalDrawYoung;
  if (a.spawnReady) flags |= AnimalDrawSpawnReady;
  if (IsWalker(a.kind) && a.state == AnimalSwim) flags |= AnimalDrawSwimming;
  return flags;
}

AnimalScene::Draw DrawRecord(const Animal& a, int32_t tick) {
  AnimalScene::Draw d;
  const int cellRow = int(std::floor(a.y));
  d.x = int32_t(std::floor(2.0 * a.x));
  // Cell row 5 covers half-cell rows 10 and 11. The odd one, 11, is its lower half, so the picture
  // stands on the cell's floor.
  d.row = 2 * cellRow + 1;
  d.kind = uint8_t(a.kind);
  d.variant = uint8_t(a.variant);
  d.flags = DrawFlags(a);
  // The low four bits of the id shift the tick by 0 to 15, so that animals with different ids do
  // not move in step. The sum is unsigned because a signed tick near its limit must not overflow.
  d.frame = uint8_t(Animal::animationFrame(a, int32_t(uint32_t(tick) + (a.id & 15u))));
  // A grown fish is centred on its cell instead of standing on it. A picture 9 rows high in cell
  // row 5 moves from bottom row 11 to 14 and covers rows 6 to 14. Frame 2 is only 3 rows high and
  // already lies around the cell, so it stays.
  if (a.kind == AnimalFish && d.frame != 2) {
    d.row += AnimalFrameSize(a.kind, a.variant, d.frame & 1).height / 2 - 1;
  } else if (d.flags & AnimalDrawSwimming) {
    // The longer the walker is under water, the deeper its picture sinks.
    const int h = AnimalFrameSize(a.kind, a.variant, d.frame).height;
    // The level stays at or below 0 until underWaterTime reaches 3750 and arrives at 1 at 5000. At
    // 4375 it is 0.5, so c is 0.75 and b is 2, and a picture 20 rows high ends 17 rows below the
    // top of the cell. The two clamps below join the formula without a jump.
    const double level = 1.0 - (1.0 - a.underWaterTime / 5000.0) * 4.0;
    double c = 0.5 * level + 0.5, b = 4.0 * level;
    if (level < 0.0) c = 0.5, b = 0.0;
    if (level > 1.0) c = 1.0, b = 4.0;
    d.row = 2 * cellRow + int32_t(std::lround(c * h + b));
  }
  return d;
}

// A den under water shows through a quarter of the water's blue (16, 80, 208), opaque.
uint32_t TintedByWater(uint32_t colour) {
  // The weights 3 and 1 keep each channel within a byte: a red of 200 becomes (600 + 16) / 4 =
  // 154, and even 255 in blue gives only 243.
  const uint32_t r = ((colour >> 24) * 3 + 16) / 4;
  const uint32_t g = (((colour >> 16) & 0xffu) * 3 + 80) / 4;
  const uint32_t b = (((colour >> 8) & 0xffu) * 3 + 208) / 4;
  return (r << 24) | (g << 16) | (b << 8) | 0xffu;
}

uint64_t WetCellsOfDen(int x, int y, const CellGrid<float>& water) {
  uint64_t wet = 0;
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -3; dx <= 6; ++dx) {
      const int col = x + dx, row = y + dy;
      if (col < 0 || row < 0 || col >= water.width() || row >= water.height()) continue;
      // These loops cover exactly the span that DenSpanBit accepts, so the shift never gets -1.
      // The highest bit is 49, which fits the 64-bit mask. Cells outside the grid keep their bit
      // clear.
      if (water[row][col] >= 0.5f) wet |= uint64_t(1) << DenSpanBit(x, y, col, row);
    }
  }
  return wet;
}

}  // namespace

int DenSpanBit(int x, int y, int col, int row) {
  // The home cell itself has bit 23. The range check must come before the packing, because dx = 7
  // would otherwise take the first bit of the next row.
  const int dx = col - x, dy = row - y;
  if (dx < -3 || dx > 6 || dy < -2 || dy > 2) return -1;
  return (dy + 2) * 10 + dx + 3;
}

uint64_t AnimalBucketKey(int cellX, int cellY, int bucketSize) {
  const int column = tn::FloorDiv(cellX, bucketSize), row = tn::FloorDiv(cellY, bucketSize);
  // Both halves go through uint32_t so that the sign of a negative column cannot spill into the
  // row half. Cell (-1, 9) with size 8 has column -1 and row 1. buildScene packs its keys the same
  // way, and the two must agree.
  return (uint64_t(uint32_t(row)) << 32) | uint64_t(uint32_t(column));
}

std::pair<size_t, size_t> AnimalScene::bucketRange(uint64_t key) const {
  // The search relies on the order that buildScene sorts into. A key without dens gives an empty
  // range, with both ends equal.
  const auto first = std::lower_bound(buckets.begin(), buckets.end(), key,
                                      [](const Bucket& b, uint64_t k) { return b.key < k; });
  auto end = first;
  while (end != buckets.end() && end->key == key) ++end;
  return {size_t(first - buckets.begin()), size_t(end - buckets.begin())};
}

void AnimalPopulation::buildScene(int bucketSize, int32_t tick, const CellGrid<float>* water) {
  AnimalScene& scene = scenes.draft();
  scene.draws.clear();
  scene.dens.clear();
  scene.buckets.clear();
  scene.bucketSize = bucketSize;
  for (const Animal& a : animals) {
    if (a.dead) continue;
    const bool inDen = InsideDen(a);
    if (!inDen) scene.draws.push_back(DrawRecord(a, tick));
    const bool drawsDen = a.kind == AnimalBird || a.kind == AnimalFish || LivesInDen(a.kind, a.variant);
    if (a.homeX < 0 || a.homeY < 0 || !drawsDen) continue;
    const int32_t index = int32_t(scene.dens.size());
    scene.dens.push_back({a.homeX, a.homeY, a.kind, a.variant, water ? WetCellsOfDen(a.homeX, a.homeY, *water) : 0});
    // The den picture spans dx -3..+6 and dy -2..+2 around the home cell.
    using tn::FloorDiv;
    // The den is entered in every bucket its picture touches, so a lookup has to read only one
    // bucket. With homeX 6 and size 8 the columns run from FloorDiv(3, 8) = 0 to FloorDiv(12, 8) =
    // 1.
    for (int row = FloorDiv(a.homeY - 2, bucketSize); row <= FloorDiv(a.homeY + 2, bucketSize); ++row)
      for (int column = FloorDiv(a.homeX - 3, bucketSize); column <= FloorDiv(a.homeX + 6, bucketSize); ++column)
        scene.buckets.push_back({(uint64_t(uint32_t(row)) << 32) | uint64_t(uint32_t(column)), ~index});
  }
  // Values are complements of den indices, so ascending order puts later dens first: den 5 is
  // stored as -6 and precedes den 2, stored as -3. Where pictures overlap, firstDenAt therefore
  // finds the den added last.
  std::sort(scene.buckets.begin(), scene.buckets.end(), [](const AnimalScene::Bucket& p, const AnimalScene::Bucket& q) {
    return p.key != q.key ? p.key < q.key : p.value < q.value;
  });
  scenes.publish();
}

void AnimalPopulation::adoptPublishedScene() {
  scenes.adopt();
  // The cached range holds positions in the previous scene's buckets, so it must be dropped
  // whenever the scene changes.
  denCacheKey = -1;
}

const AnimalScene::Den* AnimalPopulation::firstDenAt(int cellX, int cellY, uint32_t& pixel) {
  pixel = 0;
  const AnimalScene* scene = scenes.drawn();
  if (scene == nullptr || scene->dens.empty()) return nullptr;
  const uint64_t key = AnimalBucketKey(cellX, cellY, scene->bucketSize);
  // The value -1 means an empty cache, but it is also the key of bucket (-1, -1). That bucket is
  // simply searched anew on each call. Neighbouring cells in other buckets reuse the range.
  if (denCacheKey == -1 || denCacheKey != int64_t(key)) {
    const auto [first, end] = scene->bucketRange(key);
    denCacheKey = int64_t(key);
    denCacheFirst = first;
    denCacheEnd = end;
  }
  for (uint64_t i = denCacheFirst; i < denCacheEnd; ++i) {
    const AnimalScene::Den& den = scene->dens[size_t(~scene->buckets[size_t(i)].value)];
    // A den whose picture has no pixel here lets the next den in the bucket show through.
    pixel = AnimalDenPixel(den.x, den.y, den.kind, cellX, cellY);
    if (pixel != 0) return &den;
  }
  return nullptr;
}

uint32_t AnimalPopulation::denPixelAt(int cellX, int cellY) {
  uint32_t pixel = 0;
  firstDenAt(cellX, cellY, pixel);
  return pixel;
}

uint32_t AnimalPopulation::denColourAt(int cellX, int cellY) {
  uint32_t pixel = 0;
  const AnimalScene::Den* den = firstDenAt(cellX, cellY, pixel);
  if (den == nullptr) return 0;
  const int bit = DenSpanBit(den->x, den->y, cellX, cellY);
  return bit >= 0 && ((den->wetCells >> bit) & 1u) != 0 ? TintedByWater(pixel) : pixel;
}
