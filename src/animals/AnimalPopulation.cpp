// The animals block of the water-state blob, and the whole-population operations of the resets.
#include "animals/AnimalPopulation.h"

#include <algorithm>
#include <cmath>

#include "world/quality/WaterQualityRecords.h"
#include "world/state/BlobStream.h"
#include "world/state/WaterStateFormat.h"
#include "world/state/WaterStateSections.h"
#include "world/state/WaterStatistics.h"

namespace {
// The nearest value of low <= v < high (a value that is no number: low).
double NearestInWorld(double v, double low, double high) {
  // The test is negated because every comparison with NaN is false: a plain v < low would let NaN
  // through to the next line, where it would come out just under high.
  if (!(v >= low)) return low;
  // high itself is outside the range, so the largest double below it is returned: with 100 rows, y
  // = 100 becomes a value just under 100, which still floors to row 99.
  return v < high ? v : std::nextafter(high, low);
}
}  // namespace

// Order and widths of the fields are the format that load() reads back. One record is ten doubles,
// seven 4-byte values and the flag byte, 80 + 28 + 1 = 109 bytes, so a new field changes load()
// and StoredRecordSize too. Goals and think countdown are not stored; load() sets them afresh.
void AnimalPopulation::save(BlobWriter& out, int width, int height) const {
  out.put<uint32_t>(rng.state);
  out.put<double>(arrivalClock);
  out.put<uint32_t>(uint32_t(animals.size()));
  for (const Animal& a : animals) {
    out.put<int32_t>(a.kind);
    out.put<int32_t>(a.variant);
    out.put<uint32_t>(a.id);
    // Bit 0 is the sex, bit 1 the facing: a female facing left is stored as 3.
    out.put<uint8_t>(uint8_t((a.female ? 1 : 0) | (a.facingLeft ? 2 : 0)));
    out.putLoadable(a.x, columnInWorld(a.x, width), NearestInWorld(a.x, -2.0, width + 2.0));
    out.putLoadable(a.y, rowInWorld(a.y, height), NearestInWorld(a.y, 0.0, double(height)));
    out.putWater(a.water, tn::SoundStoredAmount(a.water));
    out.putWater(a.seedAmount, tn::SoundStoredAmount(a.seedAmount));
    out.put<uint32_t>(a.seedGenome);
    out.put<double>(a.seedTimer);
    out.put<double>(a.food);
    out.put<double>(a.age);
    out.put<double>(a.thirstTime);
    out.put<double>(a.hungerTime);
    out.putLoadable<int32_t>(a.homeX, homeInGrid(a.homeX, width), -1);
    out.putLoadable<int32_t>(a.homeY, homeInGrid(a.homeY, height), -1);
    out.put<double>(a.breedTime);
    out.put<int32_t>(a.breedPeriod);
  }
}

bool AnimalPopulation::load(BlobReader& in) {
  uint32_t storedRng = 0;
  double clock = 0.0;
  int32_t count = 0;
  if (!in.get(storedRng) || !in.getFinite(clock) || !in.getCount(count, StoredRecordSize)) return false;
  if (size_t(count) > MaxAnimals) return false;

  // Records go into a list of their own, so a failure halfway returns without having touched the
  // population.
  std::vector<Animal> loaded(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    Animal& a = loaded[size_t(i)];
    uint32_t id = 0;
    uint8_t flags = 0;
    const bool ok = in.get(a.kind) && in.get(a.variant) && in.get(id) && in.get(flags) && in.getFinite(a.x) &&
                    in.getFinite(a.y) && in.getFinite(a.water) && in.getFinite(a.seedAmount) &&
                    in.get(a.seedGenome) && in.getFinite(a.seedTimer) && in.getFinite(a.food) &&
                    in.getFinite(a.age) && in.getFinite(a.thirstTime) && in.getFinite(a.hungerTime) &&
                    in.get(a.homeX) && in.get(a.homeY) && in.getFinite(a.breedTime) && in.get(a.breedPeriod);
    if (!ok) return false;
    // Only the kind is forced into range; the variant stays as stored, so code that indexes by it
    // has to clamp it, as AnimalReport does.
    a.kind = std::clamp<int32_t>(a.kind, AnimalBird, AnimalFox);
    a.id = id != 0 ? id : 1;
    a.female = flags & 1;
    a.facingLeft = (flags >> 1) & 1;
    // The goal starts at the animal's own position, since no goal is stored and a default one
    // could lie elsewhere.
    a.goalX = a.x;
    a.goalY = a.y;
    a.thinkCountdown = i % 25;  // loaded animals spread their decisions over 25 ticks
  }

  animals.swap(loaded);
  arrivalClock = clock;
  rng.restore(storedRng);
  return true;
}

void AnimalPopulation::removeAll() {
  animals.clear();
  arrivalClock = 0.0;
}

double AnimalPopulation::totalWater() const {
  double sum = 0.0;
  // Carried seeds count as water here, just as RemoveAnimals returns both to the reservoir.
  for (const Animal& a : animals) sum += a.water + a.seedAmount;
  return sum;
}

void AnimalPopulation::addWater(WaterStatistics& stats) const { stats.animalWater += totalWater(); }

void AnimalPopulation::addCounts(WaterStatistics& stats) const {
  for (const Animal& a : animals) {
    ++stats.animalsByKind[std::clamp<int32_t>(a.kind, 0, WaterStatistics::AnimalKindSlots - 1)];
  }
  // The copy length is the animals' constant, so the build stops if the statistics count a
  // different number of counters.
  static_assert(WaterStatistics::AnimalCounterCount == AnimalSingleCounterCount);
  std::copy(counters.values, counters.values + AnimalSingleCounterCount, stats.animalCounters);
}

void AnimalPopulation::reset() {
  removeAll();
  fishGrazing.clear();
  meadowGrazing.clear();
  mouseGrazing.clear();
}

void AnimalPopulation::regrowPlankton(PlanktonGrowth& growth) {
  // The loop header does not advance, because erase already returns the next entry. An entry
  // without a new level is kept unchanged, and one that reaches 1 can go because LevelIn reads an
  // absent key as 1.
  for (auto entry = fishGrazing.begin(); entry != fishGrazing.end();) {
    const std::optional<double> level = growth.next(entry->first, entry->second);
    if (!level) {
      ++entry;
      continue;
    }
    entry->second = *level;
    if (*level >= 1.0) entry = fishGrazing.erase(entry);
    else ++entry;
  }
}

void AnimalPopulation::drain(double& water) {
  // The sum must be taken before reset() empties the list.
  water += totalWater();
  reset();
}

void AnimalPopulation::saveGrazing(BlobWriter& out, const GrazingMap& grazing) const {
  tn::WritePairs<int32_t>(grazing, out, tn::PairValue::Level);
}

bool AnimalPopulation::loadGrazing(BlobReader& in, int64_t keyLimit, GrazingMap& grazing) {
  // Levels are written over the map without clearing it first, so keys the blob lacks keep their
  // old level.
  return tn::ReadPairs(in, keyLimit, tn::PairValue::Level, [&](int32_t key, double level) { grazing[key] = level; });
}

void AnimalPopulation::saveGrazingMaps(BlobWriter& out) const {
  saveGrazing(out, fishGrazing);
  saveGrazing(out, meadowGrazing);
  saveGrazing(out, mouseGrazing);
}

bool AnimalPopulation::loadGrazingMaps(BlobReader& in, int version, int64_t chunkLimit, int64_t tileLimit) {
  // The sections have no choice of order: they are read as saveGrazingMaps writes them, each only
  // if the blob's version has it. Fish keys are limited by chunks, the other two by tiles.
  if (version >= tn::kVersionFishGrazing && !loadGrazing(in, chunkLimit, fishGrazing)) return false;
  if (version >= tn::kVersionMeadowGrazing && !loadGrazing(in, tileLimit, meadowGrazing)) return false;
  return version < tn::kVersionMouseGrazing || loadGrazing(in, tileLimit, mouseGrazing);
}
