// The console command "dirt": its word forms and the exact texts of its replies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "world/dirt/DirtBalance.h"

namespace tn {

extern const char* const kDirtUsage;
extern const char* const kDirtAddUsage;
extern const char* const kDirtNoOpenCell;
extern const char* const kDirtCleared;

// Amounts above this are refused by "dirt add": a float cell amount would lose every small change beside it.
inline constexpr double kDirtAddAmountLimit = 1.0e6;

enum class DirtCommandForm { Usage, Report, Chunks, Clear, Add, AddUsage, Area };

struct DirtCommandRequest {
  DirtCommandForm form = DirtCommandForm::Usage;
  int layer = 0;                    // Add
  int32_t tx = 0, ty = 0;           // Add; Area: first corner
  int32_t tx1 = 0, ty1 = 0;         // Area: second corner
  double amount = 0;                // Add
};

// Reads a tile number leniently (optional sign, leading digits; other text reads as 0). Returns false when
// the number does not fit into 32 bits.
bool ParseDirtTileNumber(const std::string& word, int32_t& value);

// Tells the form apart (word count first, then the second word) and checks an add against the grid size.
DirtCommandRequest ParseDirtCommand(const std::vector<std::string>& words, int32_t gridWidth, int32_t gridHeight);

// The report of all amounts and accounts.
std::string FormatDirtReport(const DirtTotals& totals, const double sourceTotals[DirtSourceCount],
                             size_t oxygenEntries, double lowestOxygen);

// Counts of "dirt chunks".
struct DirtChunkStats {
  int32_t chunks = 0, simulated = 0;
  int32_t classChunks[13] = {}, classSimulated[13] = {};
  int32_t withLayer[DirtLayerCount] = {}, withLayerSimulated[DirtLayerCount] = {};
  int32_t cellsWithDirt = 0, traces = 0;
};
// Size class of a chunk by its total: 12 when not above 0, else floor(-log10(total)) + 1 within 0..12.
int DirtSizeClass(double total);
std::string FormatDirtChunkStats(const DirtChunkStats& stats);

std::string FormatDirtAdded(double added, int layer, int cells, int32_t tx, int32_t ty);

// Sums of "dirt area".
struct DirtAreaReport {
  int32_t tx0 = 0, ty0 = 0, tx1 = 0, ty1 = 0;
  double layer[DirtLayerCount] = {};
  int32_t cellsWithDirt = 0;
  double water = 0;
  int32_t depositCells = 0;
  double depositAmount = 0;
  int32_t frozen = 0;
  double sediment = 0;
  double soilNutrient = 0;
  double oxygen = 1.0;
};
std::string FormatDirtArea(const DirtAreaReport& area);

}  // namespace tn
