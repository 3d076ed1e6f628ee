// A plant's appearance from its record, the season and the wind: identity, colours, skeleton, leaf blobs,
// crown and sway; its cache signature and the fruit colours. Nothing random: the hashes decide.
#include "ecology/plants/PlantAppearance.h"
#include "ecology/plants/PlantPopulation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ecology/plants/PlantShapes.h"
#include "ecology/plants/PlantSpecies.h"
#include "world/core/PositionHash.h"

// Turns one plant record into a PlantAppearance, giving the same result for the same inputs.
// appearance() works in a fixed order: state, colours, trunk, skeleton, leaf blobs, crown, height
// and sway, and later steps read what earlier ones left in the output. Variation comes from two
// hash seeds, one from the genome and one from the tile position, shifted by constants for the
// separate traits. signature() condenses the finished result into a cache key, so it has to run
// after appearance().
static_assert(PlantAppearance::MaxSegments == Plant::ShapeCellCount);
static_assert(PlantAppearance::GridColumns == Plant::GridColumns && PlantAppearance::GridRows == Plant::GridRows);

namespace {

constexpr double kTwoPi = 6.2831853;

struct Rgb {
  double r, g, b;
};

constexpr double kCrownSize[4][3] = {{2.2, 3.2, 4.4}, {1.8, 2.6, 3.6}, {1.2, 1.5, 1.8}, {0.6, 0.6, 0.6}};
constexpr double kCrownFactor[9] = {1.0, 1.35, 0.7, 0.9, 1.0, 1.0, 1.0, 1.0, 1.0};
constexpr double kBlobSize[9] = {1.12, 1.05, 0.82, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
constexpr double kTrunkBend[9] = {0.8, 1.7, 0.5, 1.0, 1.0, 0.25, 0.25, 0.25, 1.0};
constexpr Rgb kBroadleafLeaf[4] = {{72, 150, 58}, {58, 118, 48}, {128, 186, 72}, {88, 168, 62}};
constexpr Rgb kConiferLeaf[3] = {{38, 104, 66}, {52, 120, 104}, {98, 138, 92}};
constexpr Rgb kBushLeaf[4] = {{90, 190, 70}, {60, 165, 105}, {140, 190, 60}, {55, 135, 60}};
constexpr Rgb kBroadleafAutumn[4] = {{196, 108, 40}, {170, 128, 52}, {238, 204, 52}, {212, 52, 32}};
constexpr Rgb kOtherAutumn[3] = {{225, 185, 50}, {230, 125, 35}, {185, 45, 35}};
constexpr Rgb kMatureBark[9] = {{142, 140, 132}, {88, 66, 48},  {232, 230, 222}, {112, 98, 84},  {112, 78, 45},
                                {118, 70, 46},   {132, 128, 122}, {104, 84, 68},  {112, 78, 45}};
constexpr uint32_t kBlossom[4] = {0xffffffffu, 0xffbecdffu, 0xffd73cffu, 0xfaf0d7ffu};

// The remainder keeps the index below n even if the product comes out as n itself.
int Pick(uint32_t v, int n) { return int(hashUnit(v) * n) % n; }

// truncate(a x k + b x (1 - k)) channel by channel.
void Mix(int32_t out[3], const Rgb& a, const Rgb& b, double k) {
  out[0] = int32_t(a.r * k + b.r * (1.0 - k));
  out[1] = int32_t(a.g * k + b.g * (1.0 - k));
  out[2] = int32_t(a.b * k + b.b * (1.0 - k));
}

// Returns a copy, so Mix can blend a colour into the very array it came from without reading
// channels it has already overwritten.
Rgb Of(const int32_t c[3]) { return Rgb{double(c[0]), double(c[1]), double(c[2])}; }

}  // namespace

double PlantAppearance::trunkWave(double h) const {
  // The phase depends on the tile, so neighbouring trunks bend differently. Below a height of 10
  // cells the offset shrinks linearly to 0, which keeps the foot of the trunk fixed on the base
  // row.
  double w = trunkBend * std::sin(kTwoPi * double(positionHash % 1000u) / 1000.0 + 0.16 * h);
  if (h / 10.0 < 1.0) w *= h / 10.0;
  return w;
}

// Overwrites out completely. Only the fractional part of yearFraction matters, while yearClock and
// wind affect nothing but the sway at the end. cs is the number of cells along a tile edge.
void Plant::appearance(PlantAppearance& out, int cs, double yearFraction, int32_t yearClock, double wind) const {
  PlantAppearance& a = out;
  a = PlantAppearance{};
  a.x = tileX;
  a.y = tileY;
  a.positionHash = positionHash(tileX, tileY);
  a.genome = effectiveGenome();
  a.species = species();
  a.group = PlantSpeciesTable[a.species].group;
  a.sizeClass = sizeClass();
  a.layer = layer;
  a.deadWood = deadWood;
  a.isSeed = isSeed;
  a.fromSeedTile = seedTile;
  const uint32_t t = a.genome * 374761393u;
  const uint32_t q = a.positionHash * 374761393u;
  const bool conifer = a.group == PlantConifer, bush = a.group == PlantBush;
  a.woody = a.group == PlantFlowers ? 0 : bush ? uint8_t(hashUnit(t + 1445982205u) < 0.3) : 1;

  // State.
  a.decay = float(decay);
  const double grownNow = deadWood ? wood : grown();
  a.grown = float(grownNow);
  const double ageShare = age / lifetime();
  // Size and age each give at most half, so full maturity needs a fully grown plant past half its
  // lifetime. Grown 0.8 at a quarter of the lifetime gives 0.4 + 0.25 = 0.65.
  const double maturity = std::clamp(0.5 * grownNow + std::min(ageShare, 0.5), 0.0, 1.0);
  a.maturity = float(maturity);
  // These starting values are the ones dead wood keeps: fully senescent, no health, no foliage and
  // the strongest discolouring.
  double senescenceNow = 1.0, healthNow = 0.0, foliage = 0.0, discolour = 0.8;
  if (!deadWood) {
    senescenceNow = senescence();
    healthNow = health;
    foliage = std::clamp((1.0 - 0.5 * senescenceNow) * healthNow, 0.0, 1.0);
    discolour = 0.8 * senescenceNow;
  }
  const double p = yearFraction - std::floor(yearFraction);
  a.yearPhase = float(p);
  double autumn = 0.0;
  if (conifer) {
    // The cosine is lowest at 0.875 of the year, so this holds from about 0.67 until about 0.08 of
    // the next year. Conifers skip the leaf fall below and keep autumn at 0.
    a.winter = std::cos(2.0 * std::numbers::pi * (yearFraction - 0.375)) < -0.3;
  } else {
    // Foliage is absent from 0.68 through the turn of the year to 0.06, with linear ramps on both
    // sides. At 0.09 and at 0.64 half of it is left.
    if (p < 0.06) {
      foliage *= 0.0;
    } else if (p < 0.12) {
      foliage *= (p - 0.06) / 0.06;
    } else if (p >= 0.68) {
      foliage *= 0.0;
    } else if (p >= 0.6) {
      foliage *= 1.0 - (p - 0.6) / (0.68 - 0.6);
    }
    autumn = p < 0.5 ? 0.0 : p < 0.6 ? (p - 0.5) / 0.1 : 1.0;
  }
  a.senescence = float(senescenceNow);
  a.health = float(healthNow);
  a.foliage = float(foliage);
  if (canFlower()) a.bloomStage = p >= 0.03 && p < 0.2 ? 1 : p >= 0.25 && p < 0.62 ? 2 : 0;

  // Colours.
  a.blossomColour = kBlossom[Pick(t + 1156785764u, 4)];
  const uint32_t fruit = FruitColour(a.genome);
  if (a.group == PlantFlowers) {
    a.fruitColour = fruit;
  } else {
    // Fruit ripens from 0.36 to 0.5 of the year. Halfway, a ripe red of 200 mixes with the unripe
    // 118 to about 159; the alpha byte is already set in packed.
    const double r = std::clamp((p - 0.36) / 0.14, 0.0, 1.0);
    const double unripe[3] = {118, 152, 62};
    uint32_t packed = 255u;
    for (int c = 0; c < 3; ++c) {
      const double ripe = double((fruit >> (24 - 8 * c)) & 0xffu);
      const int32_t v = std::clamp(int32_t(ripe * r + unripe[c] * (1.0 - r)), 0, 255);
      packed |= uint32_t(v) << (24 - 8 * c);
    }
    a.fruitColour = packed;
  }
  Rgb base = a.group == PlantBroadleaf ? kBroadleafLeaf[std::clamp(a.species, 0, 3)]
             : conifer                ? kConiferLeaf[std::clamp(a.species - 5, 0, 2)]
                                      : kBushLeaf[Pick(t - 1981395768u, 4)];
  double wilt = std::clamp(discolour, 0.0, 0.8);
  if (conifer) wilt *= 0.4;
  // The discoloured tone goes in before the autumn colour, which then covers 70 to 100 percent of
  // the result once autumn is complete. Conifers take at most 0.32 of the discoloured tone.
  Mix(a.leafColour, Rgb{205, 140, 50}, base, wilt);
  if (autumn > 0.0) {
    const Rgb colour = a.species <= 3 ? kBroadleafAutumn[a.species] : kOtherAutumn[Pick(t + 359010123u, 3)];
    const double share = (0.7 + 0.3 * hashUnit(q - 1689134654u)) * autumn;
    Mix(a.leafColour, colour, Of(a.leafColour), share);
  }
  if (a.woody) {
    // Bark is young green up to maturity 0.2 and fully the species' own colour from 0.7 on.
    const double k = std::clamp(2.0 * (maturity - 0.2), 0.0, 1.0);
    Mix(a.barkColour, kMatureBark[a.species], Rgb{105, 145, 55}, k);
  } else if (deadWood || health > 1.0) {
    a.barkColour[0] = 105, a.barkColour[1] = 140, a.barkColour[2] = 55;
  } else if (health < 0.0) {
    a.barkColour[0] = 150, a.barkColour[1] = 130, a.barkColour[2] = 60;
  } else {
    Mix(a.barkColour, Rgb{105, 140, 55}, Rgb{150, 130, 60}, health);
  }
  // Must follow the choice of bark colour, because it blends over that result: 55 percent
  // grey-brown for fresh dead wood, 90 percent when fully decayed.
  if (deadWood) Mix(a.barkColour, Rgb{130, 118, 104}, Of(a.barkColour), 0.55 + 0.35 * decay);

  // Trunk.
  const double g = deadWood ? (1.0 - decay) * wood : isSeed ? 0.0 : grown();
  const PlantShapeList& list = shape();
  const int32_t* links = PlantShapeLinks(a.species, a.sizeClass);
  double trunkLength = 0.0, trunkSpan = cs - 1;
  if ((a.group == PlantBroadleaf || conifer) && !isSeed) {
    // GrowShapeCells derives the same threshold for cell 0 from the same tile hash. The trunk
    // therefore fills the base tile just when the first shape cell may appear; changing the
    // constants on one side only would break that match.
    const double th =
        std::clamp(list.cells[0].threshold + 0.12 * (hashUnit(q - 1054756067u) - 0.5), 0.05, 0.98);
    trunkLength = (cs - 1) * std::clamp(g / th, 0.0, 1.0);
    int counted = 0;
    for (int j = 0; j < list.count; ++j) {
      if (list.cells[j].part != PlantWood) continue;
      ++counted;
      // The first absent wood cell ends the trunk, so wood above a gap adds no length. With cs = 8
      // and two cells at 1.0 and 0.5 the length is 7 + 8 + 4 = 19.
      if (!(shapeCells[j] > 0.0)) break;
      trunkLength += cs * shapeCells[j];
    }
    trunkSpan = (cs - 1) + cs * counted;
  }
  a.trunkLength = float(trunkLength);
  a.trunkSpan = float(trunkSpan);
  a.trunkBend = float((0.9 * hashUnit(q - 2018993435u) + 0.5) * kTrunkBend[a.species]);
  const double crownScale = kCrownSize[a.group][a.sizeClass] * kCrownFactor[a.species] * (0.6 * maturity + 0.4);
  a.crownScale = float(crownScale);

  // Skeleton: each foliage cell weighs its whole subtree.
  double weight[Plant::ShapeCellCount] = {};
  for (int j = 0; j < list.count; ++j) weight[j] = shapeCells[j] > 0.0 ? 0.7 * shapeCells[j] + 0.3 : 0.0;
  // Running backwards adds each cell to its parent after its own children have been added, which
  // needs parents to stand before children in the list. In a chain of three full cells the weights
  // become 1, 2 and 3 from tip to root.
  for (int j = list.count - 1; j >= 0; --j) {
    const int k = links[j];
    if (k >= 0 && list.cells[k].part == PlantFoliage) weight[k] += weight[j];
  }
  auto trunkPoint = [&](double h, float& px, float& py) {
    px = float(cs / 2 - 0.5 + a.trunkWave(h));
    py = float((cs - 1) - h);
  };
  // Integer division: an odd cs is rounded down here, as in trunkPoint, so branches and trunk
  // share one centre line.
  const double half = cs / 2;
  a.segmentCount = list.count;
  for (int j = 0; j < list.count; ++j) {
    const PlantShapeCell& cell = list.cells[j];
    BranchSegment& seg = a.segments[j];
    const double m = shapeCells[j];
    const uint32_t s = q - 1697580979u + uint32_t(j) * 668265263u;
    seg.part = uint8_t(cell.part);
    seg.present = m > 0.0;
    // The hash of a cell is fixed, so leaves go in a set order as senescence rises, and a cell
    // that has turned bare does not flicker back while it keeps rising.
    seg.leafy = !deadWood && hashUnit(s) >= 0.7 * senescenceNow && m > 0.0;
    const double cy = cell.dy * cs + half;
    const double hc = (cs - 1) - cy;
    if (a.species == 7 && cell.part == PlantFoliage && !deadWood) {
      // Species 7 loses its lower branches with maturity: at 0.8 the lowest 40 percent of the
      // trunk span is cleared, at most 55 percent. The branch geometry is still computed, because
      // children start from its tip.
      const double r = std::clamp((maturity - 0.55) * 1.6, 0.0, 0.55);
      if (hc < trunkSpan * r) seg.present = seg.leafy = 0;
    }
    if (cell.part == PlantWood) {
      // Wood cells are only points on the trunk, held below its grown end; their width stays 0.
      trunkPoint(std::min(hc, trunkLength), seg.tipX, seg.tipY);
      seg.baseX = seg.tipX, seg.baseY = seg.tipY;
      continue;
    }
    const double ua = hashUnit(s - 671976254u), ub = hashUnit(s + 1574846265u);
    double jx = 2.6 * (ua - 0.5), jy = 2.2 * (ub - 0.5);
    if (a.species == 1) jx *= 1.6, jy *= 1.4;
    // Cells in the centre column count as left-hand ones. As y points down, a positive jy lets a
    // branch hang and a negative one lifts it.
    const double sigma = cell.dx >= 1 ? 1.0 : -1.0;
    if (a.species == 5) {
      jx = sigma * (ua + 0.6), jy = 1.4 * ub + 1.8;
    } else if (a.species == 6) {
      const double f = trunkSpan > 1.0 ? hc / trunkSpan : hc;
      // Droop falls from 4.4 at the foot to 2.0 at the top and is multiplied by the distance from
      // the trunk, so the centre column does not hang at all.
      const double droop = f < 0.0 ? 4.4 : f <= 1.0 ? 2.0 + 2.4 * (1.0 - f) : 2.0;
      jx = sigma * (1.4 * ua + 1.2), jy = std::abs(cell.dx) * droop * (0.3 * ub + 0.85) - 0.5;
    } else if (a.species == 7) {
      jx = sigma * (2.2 * ua + 1.0), jy = 4.0 * ub - 3.0;
    }
    const int k = links[j];
    if (k < 0) {
      seg.baseX = float(half - 0.5 + 0.9 * cell.dx + 1.5 * (hashUnit(s - 473298512u) - 0.5));
      seg.baseY = float(cs - 1);
    } else if (list.cells[k].part == PlantWood) {
      // Conifer branches leave the trunk one cell above their own height, others at the centre of
      // the parent wood cell. The inner max keeps the upper bound from dropping below 1.0, which
      // std::clamp requires.
      const double hb0 = conifer ? hc + 1.0 : (cs - 1) - (list.cells[k].dy * cs + half);
      trunkPoint(std::clamp(hb0, 1.0, std::max(1.0, trunkLength - 0.5)), seg.baseX, seg.baseY);
    } else {
      // The parent's tip is already final because parents come first in the list.
      seg.baseX = a.segments[k].tipX, seg.baseY = a.segments[k].tipY;
    }
    // A branch reaches its full length at a cell amount of about 0.77; dead branches shorten by up
    // to 30 percent.
    double e = std::min(1.3 * m, 1.0);
    if (deadWood) e *= 1.0 - 0.3 * decay;
    const double targetX = cell.dx * cs + half - 0.5 + jx, targetY = cy + jy;
    seg.tipX = float(seg.baseX + (targetX - seg.baseX) * e);
    seg.tipY = float(seg.baseY + (targetY - seg.baseY) * e);
    const double reference = bush ? 0.3 * a.sizeClass + 0.9 : 0.42 * crownScale;
    const double r = 0.38 * std::sqrt(weight[j]) * (0.4 * maturity + 0.6);
    // Width grows with the square root of the carried weight: weight 4 at full maturity gives
    // 0.76. The floor of 0.45 also holds where the cap would be smaller.
    seg.width = float(std::min(std::max(r, 0.45), std::max(0.45, reference)));
  }

  // Leaf blobs and the crown they make.
  if (!conifer) {
    // At most three blobs per segment plus the single one added below is exactly what MaxBlobs
    // allows; a higher n needs a larger array.
    const int n = a.species == 2 ? 3 : 2;
    for (int j = 0; j < a.segmentCount; ++j) {
      const BranchSegment& seg = a.segments[j];
      if (seg.part != PlantFoliage || !seg.leafy) continue;
      const double m = shapeCells[j];
      const uint32_t b = q + 75943028u - uint32_t(j) * 1621906244u;
      for (int i = 0; i < n; ++i) {
        const uint32_t s = b + uint32_t(i) * 668265263u;
        const double u = hashUnit(s);
        double r = (bush ? 0.14 * u + 0.52 : 0.16 * u + 0.6) * cs * kBlobSize[a.species];
        double ox = 0.0, oy = 0.0;
        // The first blob sits on the branch tip. The others are smaller and shifted, downwards for
        // species 2 and upwards for the rest.
        if (i > 0) {
          ox = 5.0 * (hashUnit(s - 2048144777u) - 0.5);
          const double o = hashUnit(s + 198677742u);
          if (a.species == 2) {
            oy = 2.6 * o + 0.8;
            if (i == 2) oy += 1.5, ox = -0.7 * ox;
          } else {
            oy = -1.0 - 2.5 * o;
          }
          r *= 0.75;
        }
        a.blobs[a.blobCount++] = LeafBlob{float(seg.tipX + ox * m), float(seg.tipY + oy * m), float(r * (0.7 * m + 0.3))};
      }
    }
    if (!deadWood && !isSeed) {
      const double d = 4.0 * g;
      const double radius = std::min(d + 1.2, half);
      const double hy = bush ? (d < 1.0 ? 3.0 * d + 1.0 : 4.0) : trunkLength;
      // Bushes keep this central blob for good. Other plants need it until they are 0.6 grown and
      // have leaf blobs of their own, so a sapling is not a bare stick.
      if (bush || !(a.blobCount > 0 && g >= 0.6)) {
        a.blobs[a.blobCount++] = LeafBlob{float(half - 0.5 + a.trunkWave(hy)), float((cs - 1) - hy + 0.5), float(radius)};
      }
    }
    if (a.blobCount > 0) {
      double sx = 0.0, sy = 0.0;
      for (int i = 0; i < a.blobCount; ++i) sx += a.blobs[i].x, sy += a.blobs[i].y;
      a.crownCentreX = float(sx / a.blobCount);
      a.crownCentreY = float(sy / a.blobCount);
      // The radius reaches the far edge of every blob as seen from the mean centre. Without blobs
      // the default centre and radius stay.
      double radius = 1.0;
      for (int i = 0; i < a.blobCount; ++i) {
        const double dx = a.blobs[i].x - a.crownCentreX, dy = a.blobs[i].y - a.crownCentreY;
        radius = std::max(radius, std::sqrt(dx * dx + dy * dy) + a.blobs[i].radius);
      }
      a.crownRadius = float(radius);
    }
  }

  // A smaller y is higher: the top stands 1 to 3.5 cells above the trunk length. Species 6 sinks
  // back by up to 4.5 cells between 0.55 and 0.8 of its lifetime, and species 7 replaces the value
  // altogether.
  double trunkTop = (cs - 1) - trunkLength - 1.0 - 2.5 * std::min(2.0 * g, 1.0);
  if (a.species == 6) trunkTop += 4.5 * std::clamp((ageShare - 0.55) * 4.0, 0.0, 1.0) * std::min(1.5 * g, 1.0);
  if (a.species == 7) trunkTop = (cs - 1) - trunkLength + 1.5;
  a.trunkTop = float(trunkTop);

  double height = std::max(trunkLength, 4.0);
  for (int j = 0; j < a.segmentCount; ++j) {
    if (a.segments[j].present) height = std::max(height, (cs - 1) - double(a.segments[j].tipY));
  }
  a.height = float(height);

  const double w = wind / 0.005;
  // Grows linearly with wind and stays at 2.25 from 0.0125 on; plants under 40 cells sway in
  // proportion to their height.
  double sway = w < 0.0 ? 0.0 : w > 2.5 ? 2.25 : 0.9 * w;
  if (height < 40.0) sway *= height / 40.0;
  const double phi1 = std::sin(kTwoPi * hashUnit(q - 1049374415u) + 0.021 * yearClock);
  const double phi2 = std::sin(double(a.positionHash % 97u) + 0.0047 * yearClock);
  // The gust factor runs from about -0.1 to 1.0, with phases taken from the tile so that
  // neighbours do not swing in step.
  sway *= (0.4 * phi2 + 0.6) * phi1 * 0.55 + 0.45;
  if (deadWood) sway *= 0.4;
  a.swayAmplitude = float(sway);

  std::copy(std::begin(grid), std::end(grid), a.grid);
}

uint64_t PlantAppearance::signature() const {
  // Each value is xored in and multiplied, so the order of the calls is part of the key.
  uint64_t h = 0x14650fb0739d0383ull;
  auto mix = [&h](int64_t v) { h = (h ^ uint64_t(v)) * 0x100000001b3ull; };
  auto mixU = [&](uint32_t v) { mix(int64_t(int32_t(v))); };
  // Rounding down in steps lets tiny changes keep the same key: health 0.50 and 0.55 both give 8.
  // A finer factor means more distinct pictures.
  auto mixF = [&](double v) { mix(int64_t(std::floor(v))); };
  mixU(positionHash), mixU(genome);
  mix(group), mix(species), mix(sizeClass), mix(layer);
  // Each flag is 0 or 1 and gets its own bit.
  mix(woody | deadWood << 1 | isSeed << 2 | fromSeedTile << 3 | winter << 4);
  mixF(health * 16.0), mixF(foliage * 24.0), mixF(senescence * 16.0), mixF(decay * 16.0), mixF(grown * 32.0);
  mixF(maturity * 16.0);
  if (group == PlantFlowers) mixF(yearPhase * 200.0);
  mix(bloomStage);
  for (int c = 0; c < 3; ++c) mix(leafColour[c] / 6);
  for (int c = 0; c < 3; ++c) mix(barkColour[c] / 6);
  mixU(blossomColour), mixU((fruitColour >> 3) & 0x1f1f1f1fu);
  mixF(trunkLength * 4.0), mixF(trunkSpan * 4.0), mixF(crownScale * 8.0), mixF(trunkBend * 8.0);
  mixF(crownCentreX * 2.0), mixF(crownCentreY * 2.0), mixF(crownRadius * 2.0), mixF(trunkTop * 4.0);
  mix(segmentCount), mix(blobCount);
  for (int j = 0; j < segmentCount; ++j) {
    const BranchSegment& s = segments[j];
    mixF(s.tipX * 4.0), mixF(s.tipY * 4.0), mixF(s.baseX * 4.0), mixF(s.baseY * 4.0), mixF(s.width * 8.0);
    mix(s.part | s.present << 2 | s.leafy << 3);
  }
  for (int i = 0; i < blobCount; ++i) mixF(blobs[i].x * 4.0), mixF(blobs[i].y * 4.0), mixF(blobs[i].radius * 4.0);
  for (uint8_t b : grid) mix(b);
  return h;
}

uint32_t FruitColour(uint32_t genome) {
  // Genomes whose top twelve bits are 0xf1a get one fixed pale colour. For the others one hash
  // picks the kind of fruit and a second one the colour within it.
  if ((genome & 0xfff00000u) == 0xf1a00000u) return 0xebe8dcffu;
  const uint32_t t = genome * 374761393u;
  switch (Pick(t + 2024375087u, 3)) {
    case PlantConifer: {
      constexpr uint32_t cones[3] = {0x804a26ffu, 0x69523effu, 0x8c683effu};
      return cones[Pick(t - 1981395768u, 3)];
    }
    case PlantBush:
      return hashUnit(t + 1355463506u) < 0.6 ? 0xc81e2dffu : 0x3c2d6effu;
    default: {
      constexpr uint32_t fruit[4] = {0x845a32ffu, 0x8a7030ffu, 0x96825affu, 0xbea55fffu};
      return fruit[Pick(t + 265426751u, 4)];
    }
  }
}
