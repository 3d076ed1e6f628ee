// The plant section of the water-state blob: generator, plant records and seeds, every version.
#include <algorithm>
#include <vector>

#include "ecology/plants/PlantPopulation.h"
#include "world/state/BlobStream.h"
#include "world/state/WaterStateFormat.h"

namespace {
using tn::ReadAmount;
using tn::ReadFinite;
using tn::ReadFlag;

// First blob versions of the fields after the shape cells.
constexpr int kVersionPlantGenome = 2;  // genome, seed, seed wait, age, dead wood, wood, decay; seeds
// plantRecordBytes and readPlant both test these thresholds, so raising or lowering one shifts
// every later field of the blobs already stored.
constexpr int kVersionPlantReserve = 6;  // reserve, thirsty
constexpr int kVersionPlantLayer = 12;
constexpr int kVersionPlantInsects = 14;
constexpr int kVersionPlantNutrient = 21;

// Five doubles for position, speed and water, four bytes of genome, one flag byte and the age: 40
// + 4 + 1 + 8 = 53. Must follow readSeed.
constexpr size_t kSeedBytes = 53;

// Bytes of one plant record of that version with shapeCount shape values.
size_t plantRecordBytes(int version, size_t shapeCount) {
  // Two 4-byte tile numbers, five doubles and two flag bytes make 50. With 10 shape values a
  // version 1 record takes 130 bytes and a version 2 record 168. A field added to readPlant must
  // be added here too, or the bound in load no longer fits the records.
  size_t bytes = 50 + 8 * shapeCount;
  if (version >= kVersionPlantGenome) bytes += 38;
  if (version >= kVersionPlantReserve) bytes += 9;
  if (version >= kVersionPlantLayer) bytes += 1;
  if (version >= kVersionPlantInsects) bytes += 8;
  if (version >= kVersionPlantNutrient) bytes += 8;
  return bytes;
}

// Reads the fields in the order save puts them and stops at the first that fails, which leaves p
// half filled; load then drops the whole list. Fields newer than the blob's version keep the
// defaults of Plant.
bool readPlant(BlobReader& in, int version, int32_t shapeCount, Plant& p) {
  if (!in.get(p.tileX) || !in.get(p.tileY) || !ReadAmount(in, p.absorbedWater) || !ReadFinite(in, p.health) ||
      !ReadFinite(in, p.dryTime) || !ReadFinite(in, p.floodedTime) || !ReadFinite(in, p.seedTimer) ||
      !ReadFlag(in, p.removeMark) || !ReadFlag(in, p.seedTile)) {
    return false;
  }
  // Every stored value is consumed, even one that is not kept, because the next field starts right
  // after the last of them.
  for (int32_t i = 0; i < shapeCount; ++i) {
    double value = 0.0;
    if (!ReadFinite(in, value)) return false;
    // Version 1 stored the values without meaning; a newer writer may store more than a plant keeps.
    if (version >= kVersionPlantGenome && i < Plant::ShapeCellCount) p.shapeCells[i] = value;
  }
  // Version 1 has no seed flag of its own, so a plant on a seed tile counts as a seed.
  if (version < kVersionPlantGenome) {
    p.isSeed = p.seedTile;
    return true;
  }
  if (!in.get(p.genome) || !ReadFlag(in, p.isSeed) || !ReadFinite(in, p.seedWait) || !ReadFinite(in, p.age) ||
      !ReadFlag(in, p.deadWood) || !ReadAmount(in, p.wood) || !ReadFinite(in, p.decay)) {
    return false;
  }
  if (version >= kVersionPlantReserve && (!ReadAmount(in, p.reserve) || !ReadFlag(in, p.thirsty))) return false;
  // A byte other than 1 becomes layer 0, so a loaded plant stands on one of the two layers.
  if (version >= kVersionPlantLayer) {
    uint8_t layer = 0;
    if (!in.get(layer)) return false;
    p.layer = layer == 1 ? 1 : 0;
  }
  if (version >= kVersionPlantInsects && !ReadFinite(in, p.insects)) return false;
  if (version >= kVersionPlantNutrient && !ReadAmount(in, p.nutrient)) return false;
  return true;
}

bool readSeed(BlobReader& in, Seed& s) {
  return ReadFinite(in, s.x) && ReadFinite(in, s.y) && ReadFinite(in, s.vx) && ReadFinite(in, s.vy) &&
         ReadAmount(in, s.water) && in.get(s.genome) && ReadFlag(in, s.floating) && ReadFinite(in, s.age);
}
}  // namespace

// Writes the newest layout only, with no version tests. The order and widths here must match
// readPlant and readSeed, and a new field goes behind the existing ones with its own version
// threshold.
void PlantPopulation::save(BlobWriter& out, const tn::StoredTiles& tiles) const {
  out.put<uint32_t>(generator.state);
  out.put<uint32_t>(uint32_t(plants.size()));
  out.put<uint32_t>(uint32_t(Plant::ShapeCellCount));
  for (const Plant& p : plants) {
    out.putLoadable(p.tileX, tiles.holdsColumn(p.tileX), tiles.nearestColumn(p.tileX));
    out.putLoadable(p.tileY, tiles.holdsRow(p.tileY), tiles.nearestRow(p.tileY));
    tn::PutWaterAmount(out, p.absorbedWater);
    out.put<double>(p.health);
    out.put<double>(p.dryTime);
    out.put<double>(p.floodedTime);
    out.put<double>(p.seedTimer);
    out.put<uint8_t>(p.removeMark ? 1 : 0);
    out.put<uint8_t>(p.seedTile ? 1 : 0);
    // Must write exactly as many values as the count put ahead of the records, since load steps
    // over that many per plant.
    for (double value : p.shapeCells) out.put<double>(value);
    out.put<uint32_t>(p.genome);
    out.put<uint8_t>(p.isSeed ? 1 : 0);
    out.put<double>(p.seedWait);
    out.put<double>(p.age);
    out.put<uint8_t>(p.deadWood ? 1 : 0);
    tn::PutAmount(out, p.wood);
    out.put<double>(p.decay);
    tn::PutWaterAmount(out, p.reserve);
    out.put<uint8_t>(p.thirsty ? 1 : 0);
    out.put<uint8_t>(uint8_t(p.layer));
    out.put<double>(p.insects);
    tn::PutAmount(out, p.nutrient);
  }
  out.put<uint32_t>(uint32_t(seeds.size()));
  for (const Seed& s : seeds) {
    out.put<double>(s.x);
    out.put<double>(s.y);
    out.put<double>(s.vx);
    out.put<double>(s.vy);
    tn::PutWaterAmount(out, s.water);
    out.put<uint32_t>(s.genome);
    out.put<uint8_t>(s.floating ? 1 : 0);
    out.put<double>(s.age);
  }
}

// Reads everything into local lists and swaps them in at the end, so a failure at any point
// returns false with plants, seeds and generator as they were; the reader has still moved on.
bool PlantPopulation::load(BlobReader& in, int version) {
  uint32_t storedGenerator = 0;
  int32_t plantCount = 0;
  int32_t shapeCount = 0;
  if (!in.get(storedGenerator) || !in.get(plantCount) || !in.getCount(shapeCount, 0) || plantCount < 0) return false;
  // Bound the record count by the plant limit and the bytes left before anything is reserved.
  if (plantCount > PlantLimit) return false;
  // With 1000 bytes left and records of 130 bytes, at most 7 plants pass; a larger count is
  // refused before the vector is allocated.
  if (size_t(plantCount) > in.remaining() / plantRecordBytes(version, size_t(shapeCount))) return false;

  std::vector<Plant> storedPlants(static_cast<size_t>(plantCount));
  for (Plant& p : storedPlants) {
    if (!readPlant(in, version, shapeCount, p)) return false;
  }
  std::vector<Seed> storedSeeds;
  // A version 1 blob stores no seeds, so the list stays empty and the swap below clears those the
  // population held.
  if (version >= kVersionPlantGenome) {
    int32_t seedCount = 0;
    if (!in.getCount(seedCount, kSeedBytes) || seedCount > PlantLimit) return false;
    storedSeeds.resize(size_t(seedCount));
    for (Seed& s : storedSeeds) {
      if (!readSeed(in, s)) return false;
    }
  }

  plants.swap(storedPlants);
  seeds.swap(storedSeeds);
  generator.restore(storedGenerator);
  return true;
}
