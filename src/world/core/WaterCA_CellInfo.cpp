// The German info text of one cell (slot 18): the cell and its dirt and the pumps here; snow, soil, plants,
// fungi and animals write their own lines.
#include <algorithm>
#include <cmath>

#include "world/core/WaterCA.h"
#include "world/core/CellInfoLine.h"
#include "world/quality/WaterTemperature.h"

using tn::AppendInfoLine;

namespace {

constexpr int kCellsPerTile = 8;

// Every state other than 0 and 1 reads as asleep.
const char* ChunkStateWord(uint8_t state) {
  if (state == 0) return "trocken";
  if (state == 1) return "aktiv";
  return "schläft";
}

// Stops at the first line that settles the matter: a cell of any kind but 0 gets no water line,
// and one below WetThreshold gets neither oxygen nor temperature.
void AppendCellLines(const WaterCA& ca, int x, int y, std::string& out) {
  const uint8_t kind = ca.cellKind[y][x];
  if (kind != 0) {
    AppendInfoLine(out, "Zelle: fest (Tile)");
    return;
  }
  const float w = ca.cellMass[y][x];
  AppendInfoLine(out, "Zelle: Wasser %.4f, Chunk %s", double(w),
                 ChunkStateWord(ca.chunkState[size_t(ca.chunkIndexOfCell(x, y))]));
  if (w < WaterCA::WetThreshold) return;
  const double oxygen = ca.oxygenLevel(x, y);
  // The level is a fraction, and the fish note tests it before rounding: 0.396 prints as 40 % and
  // still carries the note.
  AppendInfoLine(out, "Sauerstoff: %.0f %% der Sättigung%s", 100.0 * oxygen,
                 oxygen < 0.4 ? " (zu wenig für Fische)" : "");
  const float temperature = ca.cellTemperature(x, y);
  // A temperature that was never set is left out rather than printed as a number.
  if (tn::IsSetTemperature(temperature)) AppendInfoLine(out, "Wassertemperatur: %.1f °C", double(temperature));
}

// One dissolved store of a cell: frozen, left dry (with its own note) or its share of the water w.
void AppendStoreLine(std::string& out, const char* label, double amount, bool frozen, bool dry, const char* dryNote,
                     double w) {
  // Frozen is asked before dry, so a frozen cell is called frozen whatever water it holds. Only
  // the last branch divides by w, which is then at least WetThreshold: 0.02 in 0.8 water gives
  // 2.50 %.
  if (frozen) {
    AppendInfoLine(out, "%s: %.4f%s", label, amount, " (eingefroren)");
  } else if (dry) {
    AppendInfoLine(out, "%s: %.4f%s", label, amount, dryNote);
  } else {
    AppendInfoLine(out, "%s: %.4f (%.2f %% des Wassers)", label, amount, 100.0 * amount / w);
  }
}

void AppendDirtLines(const WaterCA& ca, int x, int y, std::string& out) {
  const DirtChunk* chunk = ca.dirtChunkOf(x, y);
  // A null chunk means no dirt is stored around this cell, so there is nothing to report.
  if (chunk == nullptr) return;
  const int cell = WaterCA::dirtCellIndex(x, y);
  const double mud = chunk->amount[DirtMud][cell];
  const double organic = chunk->amount[DirtOrganic][cell];
  const double nutrient = chunk->amount[DirtNutrient][cell];
  const double algae = chunk->amount[DirtAlgae][cell];
  const double deposit = chunk->deposit[cell];
  // A chunk is shared by many cells, so one can exist although this cell holds none of the five
  // stores.
  if (mud == 0.0 && organic == 0.0 && nutrient == 0.0 && algae == 0.0 && deposit == 0.0) return;
  const bool frozen = ca.cellKind[y][x] != 0;
  const double w = ca.cellMass[y][x];
  const bool dry = w < double(WaterCA::WetThreshold);
  // This line appears as soon as one of the five stores is not 0, so a cell with algae alone shows
  // mud and organic as 0.0000.
  if (frozen) {
    AppendInfoLine(out, "Schmutz: Schlamm %.4f, organisch %.4f (eingefroren)", mud, organic);
  } else if (dry) {
    AppendInfoLine(out, "Schmutz: Ablagerung, Schlamm %.4f, organisch %.4f", mud, organic);
  } else {
    AppendInfoLine(out, "Schmutz: Schlamm %.4f, organisch %.4f (%.1f %% / %.1f %% des Wassers)", mud, organic,
                   100.0 * mud / w, 100.0 * organic / w);
  }
  // The sediment is given as a plain amount, with no share of the water, so it needs no frozen or
  // dry case.
  if (deposit > 0.0) AppendInfoLine(out, "Sediment: %.4f Schlamm am Grund", deposit);
  if (nutrient > 0.0) AppendStoreLine(out, "Nährstoff", nutrient, frozen, dry, " (Ablagerung)", w);
  if (algae > 0.0) AppendStoreLine(out, "Algen", algae, frozen, dry, "", w);
}

void AppendPumpLines(const WaterCA& ca, int tx, int ty, std::string& out) {
  for (const Pump& pump : ca.pumpList) {
    if (pump.column != tx || pump.row != ty) continue;
    double inHose = 0.0;
    // Parcels are keyed by the pump's tile. The lookup uses find because the map is const here and
    // may lack the pump, in which case the hose content stays 0.00.
    const auto parcels = ca.hoseMap.find({pump.column, pump.row});
    if (parcels != ca.hoseMap.end()) {
      for (const HoseParcel& parcel : parcels->second) inHose += parcel.amount;
    }
    AppendInfoLine(out, "Pumpe: %s, %zu offene Enden, %.2f im Schlauch",
                   pump.hasHose ? "angeschlossen" : "ohne offenes Ende", pump.openEnds.size(), inHose);
  }
}

}  // namespace

void WaterCA::appendCellInfo(int x, int y, std::string& out) const { AppendCellLines(*this, x, y, out); }

void WaterCA::appendDirtInfo(int x, int y, std::string& out) const { AppendDirtLines(*this, x, y, out); }

void WaterCA::appendPumpInfo(int tx, int ty, std::string& out) const { AppendPumpLines(*this, tx, ty, out); }

// Builds the whole text under simLock, so its lines describe one state of the world and no command
// from execute can run between them. Each part appends to the same string, which makes the call
// order the order of the lines.
bool WaterCA::cellInfo(int x, int y, std::string& text) {
  SimulationLockGuard guard(simLock);
  // Tested before the text is cleared: without a world, or outside the grid, the caller's text
  // stays as it was. The direct array reads below rely on this test.
  if (cellMass.empty() || !cellInGrid(x, y)) return false;
  text.clear();
  // Cells and tiles are both needed, since some parts look up by cell and others by tile: cell 17
  // lies in tile 2.
  const int tx = x / kCellsPerTile;
  const int ty = y / kCellsPerTile;
  // A frozen cell that holds ice shows the ice in place of its water.
  if (cellKind[y][x] != 2 || !snowIce.appendIceInfo(x, y, width, text)) appendCellInfo(x, y, text);
  appendDirtInfo(x, y, text);
  snowIce.appendSnowInfo(x, y, width, text);
  soil.appendInfo(tx, ty, text);
  // Plants get what they don't hold themselves through callbacks. They may ask for cells beyond
  // the edge, which read as 0.0 water. The callbacks capture this and read without locking,
  // relying on the lock held here.
  const PlantInfoSurroundings plantSurroundings{
      yearFractionNow(),
      [this](int column, int row) { return cellInGrid(column, row) ? double(cellMass[row][column]) : 0.0; },
      [this](const Plant& plant) { return soil.wettestBelow(plant.tileX, plant.tileY); }};
  plants.appendInfo(tx, ty, plantSurroundings, text);
  fungi.appendInfo(tx, ty, text);
  // The grazing levels are worked out by this object, so the animals ask for them through
  // callbacks, by cell for fish and by tile for the others.
  const AnimalInfoSurroundings animalSurroundings{
      [this](int column, int row) { return fishGrazingLevel(column, row); },
      [this](int tileX, int tileY, bool mice) { return grazingLevel(tileX, tileY, mice); }};
  animals.appendInfo(x, y, animalSurroundings, text);
  appendPumpInfo(tx, ty, text);
  // Added for every cell in the grid, so a true result comes with at least this line.
  AppendInfoLine(text, "Wetter: %.1f °C Lufttemperatur", airTemperature());
  return true;
}
