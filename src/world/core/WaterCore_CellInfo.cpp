// The water's lines of the German cell info text: the cell and its dirt.
#include <algorithm>
#include <cmath>

#include "world/core/WaterCoreStores.h"
#include "world/core/WaterCore.h"
#include "world/core/CellInfoLine.h"
#include "world/core/WaterCoreInfoText.h"
#include "world/quality/WaterTemperature.h"

using tn::AppendInfoLine;
namespace Text = tn::WaterCoreInfoText;

namespace {

// Any value other than 0 and 1 reads as asleep, so a further chunk state would need its own branch
// here.
const char* ChunkStateWord(uint8_t state) {
  if (state == 0) return Text::kChunkDry;
  if (state == 1) return Text::kChunkAwake;
  return Text::kChunkAsleep;
}

void AppendCellLines(const WaterCore& ca, int x, int y, std::string& out) {
  auto& stores = CoreStores(ca);
  const uint8_t kind = stores.cellKind[y][x];
  // Every kind but 0 stops here, the frozen kind 2 included: a solid cell gets this one line and
  // no mass, oxygen or temperature.
  if (kind != 0) {
    AppendInfoLine(out, Text::kSolidCell);
    return;
  }
  const float w = stores.cellMass[y][x];
  AppendInfoLine(out, Text::kWaterCell, double(w),
                 ChunkStateWord(stores.chunkActivity.state[size_t(ca.chunks().indexOfCell(x, y))]));
  // A cell below the threshold still shows its mass and chunk state, but no oxygen or temperature.
  if (w < WaterCore::WetThreshold) return;
  const double oxygen = ca.oxygenLevel(x, y);
  // The level is a fraction of saturation: 0.35 prints as 35 % with the fish note, while exactly
  // 0.4 prints without it.
  AppendInfoLine(out, Text::kOxygen, 100.0 * oxygen, oxygen < 0.4 ? Text::kTooLittleOxygen : "");
  const float temperature = ca.temperatures().cell(x, y);
  if (tn::IsSetTemperature(temperature)) AppendInfoLine(out, Text::kWaterTemperature, double(temperature));
}

// One dissolved store of a cell: frozen, left dry (with its own note) or its share of the water w.
void AppendStoreLine(std::string& out, const char* label, double amount, bool frozen, bool dry, const char* dryNote,
                     double w) {
  // Frozen is tested before dry, so a solid cell with little water gets the frozen note. The
  // division by w is reached only when the caller found at least WetThreshold of water: 0.002 in
  // 0.5 prints as 0.40 %.
  if (frozen) {
    AppendInfoLine(out, Text::kStoreWithNote, label, amount, Text::kFrozenNote);
  } else if (dry) {
    AppendInfoLine(out, Text::kStoreWithNote, label, amount, dryNote);
  } else {
    AppendInfoLine(out, Text::kStoreShare, label, amount, 100.0 * amount / w);
  }
}

void AppendDirtLines(const WaterCore& ca, int x, int y, std::string& out) {
  auto& stores = CoreStores(ca);
  const DirtChunk* chunk = ca.dirt().chunkOf(x, y);
  if (chunk == nullptr) return;
  const int cell = tn::DirtStore::cellIndex(x, y);
  const double mud = chunk->amount[DirtMud][cell];
  const double organic = chunk->amount[DirtOrganic][cell];
  const double nutrient = chunk->amount[DirtNutrient][cell];
  const double algae = chunk->amount[DirtAlgae][cell];
  const double deposit = chunk->deposit[cell];
  // The test is exact, so a trace too small for four decimals still gets its line, printed as
  // 0.0000.
  if (mud == 0.0 && organic == 0.0 && nutrient == 0.0 && algae == 0.0 && deposit == 0.0) return;
  const bool frozen = stores.cellKind[y][x] != 0;
  const double w = stores.cellMass[y][x];
  const bool dry = w < double(WaterCore::WetThreshold);
  // From here on the mud and organic line is written even when both are 0 and only sediment,
  // nutrient or algae brought the cell this far; the lines after it appear only for amounts above
  // 0.
  if (frozen) {
    AppendInfoLine(out, Text::kFrozenDirt, mud, organic);
  } else if (dry) {
    AppendInfoLine(out, Text::kDryDirt, mud, organic);
  } else {
    AppendInfoLine(out, Text::kWetDirt, mud, organic, 100.0 * mud / w, 100.0 * organic / w);
  }
  if (deposit > 0.0) AppendInfoLine(out, Text::kSediment, deposit);
  if (nutrient > 0.0) AppendStoreLine(out, Text::kNutrient, nutrient, frozen, dry, Text::kDepositNote, w);
  // Algae left dry get an empty note, where nutrient is marked as a deposit.
  if (algae > 0.0) AppendStoreLine(out, Text::kAlgae, algae, frozen, dry, "", w);
}

}  // namespace

void WaterCore::appendCellInfo(int x, int y, std::string& out) const { AppendCellLines(*this, x, y, out); }

void WaterCore::appendDirtInfo(int x, int y, std::string& out) const { AppendDirtLines(*this, x, y, out); }
