// Reading the water-state blob of any version 1..24 into a freshly reset world.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "world/map/Map.h"
#include "simulation/Simulation.h"
#include "world/dirt/DirtBalance.h"
#include "world/pumps/HoseParcelSection.h"
#include "world/state/WaterStateFormat.h"
#include "world/state/WaterStateSections.h"
#include "world/state/WaterStatistics.h"
#include "world/core/TimeUnits.h"

namespace {
using tn::PairValue;

struct StateHeader {
  int version = 0;
  double reservoir = 0.0;
  // Stays 0 for blobs that do not store it.
  double compensation = 0.0;
  double baseline = 0.0;
  int32_t chunkCount = 0;
};

// The fixed part before the chunk records; false when it is not a blob of this grid.
bool readHeader(BlobReader& in, const Simulation& ca, bool broken7, StateHeader& header) {
  uint32_t tag = 0, version = 0, width = 0, height = 0, chunkSize = 0;
  if (!in.get(tag) || !in.get(version) || !in.get(width) || !in.get(height) || !in.get(chunkSize)) return false;
  // Checked while still unsigned, before the cast to int, so a huge stored number cannot turn into
  // a negative version.
  if (tag != tn::kWaterStateTag || version < 1 || version > tn::kWaterStateVersion) return false;
  // The blob must match the present grid exactly; cells are not rescaled or cropped.
  if (width != uint32_t(ca.core.gridWidth()) || height != uint32_t(ca.core.gridHeight()) ||
      chunkSize != tn::kWaterStateChunkSize) {
    return false;
  }
  header.version = int(version);
  if (!in.get(header.reservoir)) return false;
  // loadStateLocked first reads a version 7 blob without this field and, if that fails, again with
  // broken7 set. A wrong choice shifts every later read by the field's size.
  if ((header.version >= tn::kVersionCompensation || broken7) && !in.get(header.compensation)) return false;
  // A negative count is refused here because readChunks converts it to an unsigned size.
  return in.get(header.baseline) && in.get(header.chunkCount) && header.chunkCount >= 0;
}

bool readChunks(BlobReader& in, Simulation& ca, int32_t count) {
  // The smallest record: two coordinates and one cell.
  constexpr size_t kSmallestChunkRecord = 16;
  // Dividing the remaining bytes avoids an overflow that multiplying the count could cause. A
  // count of 1000 needs at least 16000 bytes, so a damaged count fails before the loop starts.
  if (size_t(count) > in.remaining() / kSmallestChunkRecord) return false;
  for (int32_t i = 0; i < count; ++i) {
    int32_t cx = 0, cy = 0;
    // The coordinates are checked before the core uses them to place the record.
    if (!in.get(cx) || !in.get(cy) || cx < 0 || cy < 0 || cx >= ca.core.chunks().chunksPerRow ||
        cy >= ca.core.chunks().chunkRows)
      return false;
    if (!ca.core.loadChunkRecord(in, cx, cy)) return false;
  }
  return true;
}

bool readYearClock(BlobReader& in, Simulation& ca, int version) {
  double clock = 0.0;
  if (!tn::ReadFinite(in, clock)) return false;
  // Older blobs hold the clock in units ten times as large: a stored 500 becomes 5000.
  if (version < tn::kVersionYearClockInUnits) clock *= 10.0;
  ca.core.restoreYearClock(clock);
  return true;
}

// The year counter: stored from version 11, else derived from the total time.
bool readYear(BlobReader& in, Simulation& ca, int version) {
  int64_t year = 0;
  if (version >= tn::kVersionYear) {
    if (!in.get(year)) return false;
  } else {
    // Years count from 1, so a total of 2.5 years lies in year 3. This needs the total time
    // restored first, which readSections does.
    const double derived = std::floor(ca.core.clocks().totalTimeNow() / YearUnits) + 1.0;
    // The negated test refuses NaN as well, and the upper limit is applied before the cast to an
    // integer.
    if (!(derived <= double(tn::kLargestYear))) return false;
    year = int64_t(derived);
  }
  // Stored and derived years pass the same test, before the value is narrowed to 32 bits.
  if (!tn::SoundYear(year)) return false;
  ca.core.restoreYear(int32_t(year));
  return true;
}

// The message of a state whose dirt of one layer does not add up to its books.
std::string DirtUnbalancedText(int layer, double unexplained) {
  char text[256];
  std::snprintf(text, sizeof text, tn::kStateDirtUnbalancedFormat, kDirtLayerWords[layer], unexplained);
  return text;
}

// Sections after the chunks, in stored order.
bool readSections(BlobReader& in, Simulation& ca, int version) {
  // Widened before multiplying, so the product of two large sides does not overflow an int.
  const int64_t cells = int64_t(ca.core.gridWidth()) * int64_t(ca.core.gridHeight());
  const int64_t chunks = int64_t(ca.core.chunks().chunksPerRow) * int64_t(ca.core.chunks().chunkRows);
  const int64_t grazingTiles = int64_t(ca.core.gridWidth() / 8) * int64_t(ca.core.gridHeight() / 8);

  // The order of the calls is the format: each loader begins where the one before stopped, so
  // moving one, or giving it a wrong version test, misreads all that follows.
  if (!ca.weather.clouds().load(in, version) || !ca.plants.load(in, version)) return false;
  if (version >= tn::kVersionDrops && !ca.weather.loadDrops(in, ca.core.gridWidth(), ca.core.gridHeight()))
    return false;
  if (version >= tn::kVersionYearClockAndHoses) {
    if (!readYearClock(in, ca, version) || !ca.core.loadHoses(in)) return false;
  }
  if (version >= tn::kVersionSoilAndVapour) {
    if (!ca.soil.loadMoisture(in) || !ca.weather.loadVapour(in)) return false;
  }
  if (version >= tn::kVersionTotalTime) {
    double total = 0.0;
    if (!tn::ReadFinite(in, total) || !tn::SoundTotalTime(total)) return false;
    ca.core.restoreTotalTime(total);
  }
  if (version >= tn::kVersionFungi && !ca.fungi.load(in)) return false;
  if (version >= tn::kVersionSnow && !ca.snowIce.loadSnow(in, cells)) return false;
  if (!readYear(in, ca, version)) return false;
  if (version >= tn::kVersionIce) {
    // The chunk records were read before any section, so the cells are already loaded when the ice
    // freezes them.
    auto freeze = [&](int32_t cell) { ca.core.freezeStoredCell(cell); };
    if (!ca.snowIce.loadIce(in, cells, freeze)) return false;
  }
  if (version >= tn::kVersionAnimals && !ca.animals.load(in)) return false;
  // Called for every version; the loader receives the number and the two map sizes itself.
  if (!ca.animals.loadGrazingMaps(in, version, chunks, grazingTiles)) return false;
  if (version >= tn::kVersionDirt && !ca.loadDirtState(in, version)) return false;
  if (version >= tn::kVersionTemperature && !ca.core.loadTemperatureState(in)) return false;
  // Reached only when every section was read, so a blob that fails on the way does not publish its
  // time.
  ca.core.publishTotalTime();
  return true;
}
}  // namespace

// Returns nothing on success, an empty text for an empty blob and a message for a failure;
// loadStateLocked tells the three apart this way. The world is reset before anything is read, so
// the earlier state is gone even if the blob turns out unusable.
std::optional<std::string> Simulation::readState(const std::vector<uint8_t>& blob, bool broken7) {
  // The generators survive a world reset; a blob that fails after their sections must not leave its states.
  const uint32_t generators[4] = {weather.clouds().generatorState(), plants.random().state, fungi.random().state,
                                  animals.random().state};
  resetAll();
  if (blob.empty()) return std::string();

  BlobReader in(blob);
  StateHeader header;
  // No section has been read at this point, so the generators need no restoring.
  if (!readHeader(in, *this, broken7, header)) return std::string(tn::kStateNotReadable);

  // The tests run from left to right and stop at the first failure: the books before the chunks,
  // the chunks before the sections, and the record check once all lists are loaded. Bytes left
  // over at the end also make the blob incomplete.
  const bool complete = tn::SoundBook(header.reservoir) && tn::SoundBook(header.compensation) &&
                        tn::SoundBook(header.baseline) && readChunks(in, *this, header.chunkCount) &&
                        readSections(in, *this, header.version) && storedRecordsInRange() && !in.failed() &&
                        in.atEnd();
  // Blobs of this program's version promise closed balances, of the water and of each dirt layer; older
  // programs booked their stores differently, so theirs are taken as they are.
  std::string unbalanced;
  if (complete && header.version == int(tn::kWaterStateVersion)) {
    // The stored reservoir is put in place before the totals are taken, so the comparison is made
    // against the blob's own books.
    core.restoreReservoir(header.reservoir, header.compensation);
    const double gap = header.baseline - WorldWaterTotal(*this);
    // Negated so that a NaN gap counts as unbalanced too.
    if (!(std::fabs(gap) <= kWaterBalanceTolerance)) unbalanced = tn::kStateUnbalanced;
    const DirtTotals dirt = dirtTotals();
    // Stops at the first layer that does not add up, and is skipped if the water already failed,
    // so the message names one problem.
    for (int k = 0; k < DirtLayerCount && unbalanced.empty(); ++k) {
      if (!DirtBalanced(dirt, k)) unbalanced = DirtUnbalancedText(k, DirtUnexplained(dirt, k));
    }
  }
  if (!complete || !unbalanced.empty()) {
    // A failed blob may have filled part of the world, so everything is emptied again, and the
    // generators then get back the states they had before the read.
    resetAll();
    weather.clouds().restoreGenerator(generators[0]);
    plants.restoreGenerator(generators[1]);
    fungi.restoreGenerator(generators[2]);
    animals.restoreGenerator(generators[3]);
    // A blob read whole but unbalanced reports its balance; any other failure here gets the
    // general message.
    return complete ? unbalanced : std::string(tn::kStateIncomplete);
  }
  core.restoreReservoir(header.reservoir, header.compensation);
  core.restoreBalanceBaseline(header.baseline);
  return std::nullopt;
}

// Runs once the sections are loaded and checks what the records say about the grid: tiles of
// plants, fungi and pumps must lie on the map, and stored amounts must be sound. One bad record
// refuses the whole blob.
bool Simulation::storedRecordsInRange() const {
  const tn::StoredTiles tiles{core.gridWidth() / Map::CellsPerTile, core.gridHeight() / Map::CellsPerTile};
  auto onMap = [&](int32_t column, int32_t row) { return tiles.holds(column, row); };
  for (const Plant& p : plants.records()) {
    if (!onMap(p.tileX, p.tileY)) return false;
  }
  for (const Fungus& f : fungi.members()) {
    if (!onMap(f.tileX, f.tileY)) return false;
  }
  for (const auto& [pump, parcels] : core.pumps().hoses) {
    // A pump's key is its tile, column first and row second.
    if (!onMap(pump.first, pump.second)) return false;
    for (const HoseParcel& parcel : parcels) {
      if (!tn::SoundStoredAmount(parcel.amount)) return false;
    }
  }
  // An animal stands in the world, its home is a cell of the grid or -1 (none); its water cannot be
  // negative.
  for (const Animal& a : animals.members()) {
    if (!AnimalPopulation::positionInWorld(a.x, a.y, core.gridWidth(), core.gridHeight())) return false;
    if (!AnimalPopulation::homeInGrid(a.homeX, core.gridWidth())) return false;
    if (!AnimalPopulation::homeInGrid(a.homeY, core.gridHeight())) return false;
    if (!tn::SoundStoredAmount(a.water) || !tn::SoundStoredAmount(a.seedAmount)) return false;
  }
  return true;
}
