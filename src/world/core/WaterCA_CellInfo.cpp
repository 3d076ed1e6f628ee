// The German info text of one cell (slot 18): the cell, its dirt, snow, soil, plants, fungi, animals, pumps, weather.
#include <algorithm>
#include <cmath>

#include "world/core/WaterCA.h"
#include "world/core/CellInfoLine.h"
#include "world/core/PositionHash.h"
#include "world/quality/WaterTemperature.h"

using tn::AppendInfoLine;

namespace {

constexpr int kCellsPerTile = 8;

const char* ChunkStateWord(uint8_t state) {
  if (state == 0) return "trocken";
  if (state == 1) return "aktiv";
  return "schläft";
}

void AppendCellLines(const WaterCA& ca, int x, int y, std::string& out) {
  const uint8_t kind = ca.cellKind[y][x];
  const auto ice = ca.snowIce.iceCover.ice.find(y * ca.width + x);
  if (ice != ca.snowIce.iceCover.ice.end() && kind == 2) {
    AppendInfoLine(out, "Zelle: Eis (%.3f Wasser)", ice->second);
    return;
  }
  if (kind != 0) {
    AppendInfoLine(out, "Zelle: fest (Tile)");
    return;
  }
  const float w = ca.cellMass[y][x];
  AppendInfoLine(out, "Zelle: Wasser %.4f, Chunk %s", double(w),
                 ChunkStateWord(ca.chunkState[size_t(ca.chunkIndexOfCell(x, y))]));
  if (w < WaterCA::WetThreshold) return;
  const double oxygen = ca.oxygenLevel(x, y);
  AppendInfoLine(out, "Sauerstoff: %.0f %% der Sättigung%s", 100.0 * oxygen,
                 oxygen < 0.4 ? " (zu wenig für Fische)" : "");
  const float temperature = ca.cellTemperature(x, y);
  if (tn::IsSetTemperature(temperature)) AppendInfoLine(out, "Wassertemperatur: %.1f °C", double(temperature));
}

// One dissolved store of a cell: frozen, left dry (with its own note) or its share of the water w.
void AppendStoreLine(std::string& out, const char* label, double amount, bool frozen, bool dry, const char* dryNote,
                     double w) {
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
  if (chunk == nullptr) return;
  const int cell = WaterCA::dirtCellIndex(x, y);
  const double mud = chunk->amount[DirtMud][cell];
  const double organic = chunk->amount[DirtOrganic][cell];
  const double nutrient = chunk->amount[DirtNutrient][cell];
  const double algae = chunk->amount[DirtAlgae][cell];
  const double deposit = chunk->deposit[cell];
  if (mud == 0.0 && organic == 0.0 && nutrient == 0.0 && algae == 0.0 && deposit == 0.0) return;
  const bool frozen = ca.cellKind[y][x] != 0;
  const double w = ca.cellMass[y][x];
  const bool dry = w < double(WaterCA::WetThreshold);
  if (frozen) {
    AppendInfoLine(out, "Schmutz: Schlamm %.4f, organisch %.4f (eingefroren)", mud, organic);
  } else if (dry) {
    AppendInfoLine(out, "Schmutz: Ablagerung, Schlamm %.4f, organisch %.4f", mud, organic);
  } else {
    AppendInfoLine(out, "Schmutz: Schlamm %.4f, organisch %.4f (%.1f %% / %.1f %% des Wassers)", mud, organic,
                   100.0 * mud / w, 100.0 * organic / w);
  }
  if (deposit > 0.0) AppendInfoLine(out, "Sediment: %.4f Schlamm am Grund", deposit);
  if (nutrient > 0.0) AppendStoreLine(out, "Nährstoff", nutrient, frozen, dry, " (Ablagerung)", w);
  if (algae > 0.0) AppendStoreLine(out, "Algen", algae, frozen, dry, "", w);
}

// The first pile of the cell's column whose drawn height covers the cell or lies right above it.
void AppendSnowLine(const WaterCA& ca, int x, int y, std::string& out) {
  for (const auto& [key, water] : ca.snowIce.snowCover.piles) {
    if (key % ca.width != x) continue;
    const int row = key / ca.width;
    if (y <= row + 1 && double(y) > double(row) - 4.0 * water - 1.0) {
      AppendInfoLine(out, "Schnee: %.3f Wasser, %.1f Zellen hoch", water, 4.0 * water);
      return;
    }
  }
}

void AppendSoilLine(const WaterCA& ca, int tx, int ty, std::string& out) {
  const size_t tile = size_t(ty) * size_t(ca.width / kCellsPerTile) + size_t(tx);
  if (tile >= ca.soil.soilIndex.size() || ca.soil.soilIndex[tile] < 0) return;
  const double moisture = tile < ca.soil.soilMoisture.size() ? ca.soil.soilMoisture[tile] : 0.0;
  const double nutrient = tile < ca.soil.earthNutrient.size() ? ca.soil.earthNutrient[tile] : 0.0;
  AppendInfoLine(out, "Erde: Feuchte %.2f (hält bis %.1f, voll %.0f)%s, Nährstoff %.4f", moisture, 2.5, 4.0,
                 moisture > 2.51 ? ", läuft über" : "", nutrient);
}

// A fungus lives (0.6 u + 0.7) x 4 days, u a hash of its seed in 0..1.
double FungusLifetime(int32_t seed) {
  const double u = hashFraction(hashSalted(uint32_t(seed), 1497240932u));
  return (0.6 * u + 0.7) * 480000.0;
}

void AppendFungusLines(const WaterCA& ca, int tx, int ty, std::string& out) {
  constexpr const char* kFungusNames[] = {"Fliegenpilz", "Steinpilz", "Hutpilze", "Baumpilz"};
  for (const Fungus& fungus : ca.fungi.fungi) {
    if (fungus.tileX != tx || fungus.tileY != ty) continue;
    const char* name = kFungusNames[std::clamp(fungus.kind, 0, 3)];
    if (fungus.waiting) {
      AppendInfoLine(out, "Pilz: %s, wartet auf feuchte Erde", name);
      continue;
    }
    const double lifetime = FungusLifetime(fungus.seed);
    AppendInfoLine(out, "Pilz: %s, Größe %.0f %%, Alter %.1f von %.1f Tagen%s", name,
                   100.0 * std::clamp(fungus.size, 0.0, 1.0), fungus.age / WaterCA::DayUnits,
                   lifetime / WaterCA::DayUnits, fungus.age > 0.85 * lifetime ? ", welkt" : "");
  }
}

void AppendPumpLines(const WaterCA& ca, int tx, int ty, std::string& out) {
  for (const Pump& pump : ca.pumpList) {
    if (pump.column != tx || pump.row != ty) continue;
    double inHose = 0.0;
    const auto parcels = ca.hoseMap.find({pump.column, pump.row});
    if (parcels != ca.hoseMap.end()) {
      for (const HoseParcel& parcel : parcels->second) inHose += parcel.amount;
    }
    AppendInfoLine(out, "Pumpe: %s, %zu offene Enden, %.2f im Schlauch",
                   pump.hasHose ? "angeschlossen" : "ohne offenes Ende", pump.openEnds.size(), inHose);
  }
}

}  // namespace

bool WaterCA::cellInfo(int x, int y, std::string& text) {
  SimulationLockGuard guard(simLock);
  if (cellMass.empty() || !cellInGrid(x, y)) return false;
  text.clear();
  const int tx = x / kCellsPerTile;
  const int ty = y / kCellsPerTile;
  AppendCellLines(*this, x, y, text);
  AppendDirtLines(*this, x, y, text);
  AppendSnowLine(*this, x, y, text);
  AppendSoilLine(*this, tx, ty, text);
  tn::AppendPlantInfo(*this, tx, ty, text);
  AppendFungusLines(*this, tx, ty, text);
  tn::AppendAnimalInfo(*this, x, y, text);
  AppendPumpLines(*this, tx, ty, text);
  AppendInfoLine(text, "Wetter: %.1f °C Lufttemperatur", airTemperature());
  return true;
}
