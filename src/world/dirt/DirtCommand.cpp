// Word forms and reply texts of the console command "dirt".
#include "world/dirt/DirtCommand.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace tn {

// Turns the words of a "dirt" command into a request and turns results into reply text.
// ParseDirtCommand picks the form and checks an add completely, so later code can index cells and
// layers directly. The Format functions build their string through AppendLine and read nothing but
// their arguments and the word tables. Between the two steps DirtAnswer gathers the figures.
const char* const kDirtUsage =
    "dirt  |  dirt add <mud|organic|nutrient|algae> <tx> <ty> <amount>  |  dirt area <tx0> <ty0> <tx1> <ty1>  |  "
    "dirt clear";
const char* const kDirtAddUsage =
    "dirt add <mud|organic|nutrient|algae> <tx> <ty> <amount>  (amount > 0, tile inside the map)";
const char* const kDirtNoOpenCell = "dirt add: the tile has no open cell";
const char* const kDirtCleared = "All dirt removed";

namespace {

// Every reply line goes through a 512-byte buffer; longer text is cut.
__attribute__((format(printf, 2, 3))) void AppendLine(std::string& out, const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  // vsnprintf returns the full length even when it cuts the text, so a cut line is still appended;
  // only an error or empty text adds nothing.
  const int written = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (written > 0) out += buffer;
}

// The word must match exactly, including case; -1 stands for an unknown layer.
int LayerOfWord(const std::string& word) {
  for (int k = 0; k < DirtLayerCount; ++k)
    if (word == kDirtLayerWords[k]) return k;
  return -1;
}

}  // namespace

// "-12x" reads as -12 and "abc" as 0. On false, value keeps what it held before.
bool ParseDirtTileNumber(const std::string& word, int32_t& value) {
  size_t pos = 0;
  bool negative = false;
  if (pos < word.size() && (word[pos] == '+' || word[pos] == '-')) negative = word[pos++] == '-';
  int64_t magnitude = 0;
  for (; pos < word.size() && word[pos] >= '0' && word[pos] <= '9'; ++pos) {
    magnitude = magnitude * 10 + (word[pos] - '0');
    if (magnitude > int64_t{1} << 32) return false;  // beyond any 32-bit value; stop before int64 overflows
  }
  // The sign is applied before the range test, so -2147483648 is accepted while 2147483648 is
  // refused.
  const int64_t signedValue = negative ? -magnitude : magnitude;
  if (signedValue < std::numeric_limits<int32_t>::min() || signedValue > std::numeric_limits<int32_t>::max())
    return false;
  value = static_cast<int32_t>(signedValue);
  return true;
}

// The first word is the command itself, and the second is compared only when the count fits.
// Whatever matches no form keeps the default, Usage.
DirtCommandRequest ParseDirtCommand(const std::vector<std::string>& words, int32_t gridWidth, int32_t gridHeight) {
  DirtCommandRequest request;
  if (words.size() == 1) {
    request.form = DirtCommandForm::Report;
  } else if (words.size() == 2) {
    if (words[1] == "chunks") request.form = DirtCommandForm::Chunks;
    if (words[1] == "clear") request.form = DirtCommandForm::Clear;
  } else if (words.size() == 6 && words[1] == "add") {
    // Set before the checks, so every early return answers with the usage of "add"; the form
    // becomes Add only after all of them pass.
    request.form = DirtCommandForm::AddUsage;
    request.layer = LayerOfWord(words[2]);
    // Text without a leading number reads as 0 and fails the test for above 0 below; "5abc" reads
    // as 5.
    request.amount = std::strtod(words[5].c_str(), nullptr);
    if (request.layer < 0 || !ParseDirtTileNumber(words[3], request.tx) ||
        !ParseDirtTileNumber(words[4], request.ty))
      return request;
    // The negated comparison also refuses an amount that is not a number.
    if (!(request.amount > 0) || !std::isfinite(request.amount) || request.amount > kDirtAddAmountLimit)
      return request;
    // The whole tile must fit: in a grid 100 cells wide, tile 11 ends at 96 and passes, tile 12
    // would end at 104. The 64-bit product keeps huge tile numbers from wrapping into range.
    if (request.tx < 0 || request.ty < 0 || 8 * int64_t{request.tx} + 8 > gridWidth ||
        8 * int64_t{request.ty} + 8 > gridHeight)
      return request;
    request.form = DirtCommandForm::Add;
  } else if (words.size() == 6 && words[1] == "area") {
    // Corners may lie outside the map, as DirtAreaText clips them. A number beyond 32 bits leaves
    // the form at Usage.
    if (ParseDirtTileNumber(words[2], request.tx) && ParseDirtTileNumber(words[3], request.ty) &&
        ParseDirtTileNumber(words[4], request.tx1) && ParseDirtTileNumber(words[5], request.ty1))
      request.form = DirtCommandForm::Area;
  }
  return request;
}

std::string FormatDirtReport(const DirtTotals& t, const double sourceTotals[DirtSourceCount], size_t oxygenEntries,
                             double lowestOxygen) {
  std::string out;
  // Each layer gets its own call and so its own line buffer; the sources below are appended one by
  // one for the same effect.
  for (int k = 0; k < DirtLayerCount; ++k)
    AppendLine(out,
               "%-8s %.6f in cells, %.6f in the air, %.6f in hoses, %.6f in the earth; added %.6f, formed %.6f, "
               "out %.6f, removed %.6f, decayed %.6f, plants %.6f, plankton %.6f, algae %.6f, to earth %.6f, "
               "rounding %.3e\n",
               kDirtLayerWords[k], t.inCells[k], t.inAir[k], t.inHoses[k], t.inEarth[k], t.added[k], t.formed[k],
               t.out[k], t.removed[k], t.decayed[k], t.plants[k], t.plankton[k], t.algae[k], t.toEarth[k],
               t.rounding[k]);
  AppendLine(out, "Sources:");
  for (int s = 0; s < DirtSourceCount; ++s)
    AppendLine(out, " %s %.6f%s", kDirtSourceWords[s], sourceTotals[s], s + 1 < DirtSourceCount ? "," : "\n");
  AppendLine(out, "%d chunks with dirt, %d deposits, sediment %.6f; unexplained mud %.3e, organic %.3e, "
                  "nutrient %.3e, algae %.3e",
             t.chunkCount, t.dryCellsWithDirt, t.sediment, DirtUnexplained(t, DirtMud), DirtUnexplained(t, DirtOrganic),
             DirtUnexplained(t, DirtNutrient), DirtUnexplained(t, DirtAlgae));
  // The line break leads here because the line before ends without one.
  AppendLine(out, "\nOxygen: %zu chunks off saturation, lowest %.3f", oxygenEntries, lowestOxygen);
  return out;
}

int DirtSizeClass(double total) {
  // Class 12 also takes totals that are zero, negative or not a number, which the logarithm could
  // not place.
  if (!(total > 0)) return 12;
  // A total of 0.05 has -log10 of about 1.3, giving floor 1 plus 1 = class 2, printed as "total >=
  // 1e-2". An exact power of ten falls in the smaller class: 0.01 gives 3.
  const double size = std::floor(-std::log10(total)) + 1;
  // Larger totals share class 0: 300 would give -2.
  if (size < 0) return 0;
  if (size > 12) return 12;
  return static_cast<int>(size);
}

std::string FormatDirtChunkStats(const DirtChunkStats& s) {
  std::string out;
  AppendLine(out, "Dirt chunks: %d (simulated now %d of them)\n", s.chunks, s.simulated);
  for (int c = 0; c < 12; ++c)
    if (s.classChunks[c] > 0)
      AppendLine(out, "  total >= 1e%d: %d chunks, %d simulated\n", -c, s.classChunks[c], s.classSimulated[c]);
  // The last class has no lower bound, so it is worded by its upper one, 1e-11.
  if (s.classChunks[12] > 0)
    AppendLine(out, "  total below 1e%d: %d chunks, %d simulated\n", -11, s.classChunks[12], s.classSimulated[12]);
  for (int k = 0; k < DirtLayerCount; ++k)
    AppendLine(out, "  with %s: %d chunks, %d simulated\n", kDirtLayerWords[k], s.withLayer[k],
               s.withLayerSimulated[k]);
  AppendLine(out, "  cells with dirt %d, of them traces (below 1e-6 per water) %d", s.cellsWithDirt, s.traces);
  return out;
}

std::string FormatDirtAdded(double added, int layer, int cells, int32_t tx, int32_t ty) {
  std::string out;
  // The layer indexes the word table unchecked and must be a valid one.
  AppendLine(out, "Added %.6f %s to %d cells of tile %d:%d", added, kDirtLayerWords[layer], cells, tx, ty);
  return out;
}

std::string FormatDirtArea(const DirtAreaReport& a) {
  std::string out;
  // The whole answer is one call and shares a single line buffer. The layer indices follow the
  // order of the printed words.
  AppendLine(out,
             "Area %d:%d-%d:%d: mud %.6f, organic %.6f, nutrient %.6f, algae %.6f in %d cells, water %.3f, "
             "deposits %d (%.6f), frozen %d, sediment %.6f, nutrient in the earth %.6f, oxygen %.3f",
             a.tx0, a.ty0, a.tx1, a.ty1, a.layer[0], a.layer[1], a.layer[2], a.layer[3], a.cellsWithDirt, a.water,
             a.depositCells, a.depositAmount, a.frozen, a.sediment, a.soilNutrient, a.oxygen);
  return out;
}

}  // namespace tn
