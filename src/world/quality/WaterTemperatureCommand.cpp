// Number reading, rectangle clamping, statistics and the reply texts of the temp command.
#include "world/quality/WaterTemperatureCommand.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "world/quality/WaterTemperature.h"

namespace tn {

namespace {

// Every reply line is formatted into a buffer of 400 bytes.
std::string Format(const char* format, ...) {
  char buffer[400];
  va_list args;
  va_start(args, format);
  // Longer text is cut to 399 characters and still terminated. The arguments aren't converted to
  // fit the format, so their types must match it exactly.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

}  // namespace

// Text after the digits is ignored, so "12abc" reads as 12.
long long ReadWholeNumber(const std::string& word) { return std::strtoll(word.c_str(), nullptr, 10); }

bool ReadDegrees(const std::string& word, float& degrees) {
  const double value = std::strtod(word.c_str(), nullptr);
  // strtod accepts "inf" and "nan" as numbers, so they are turned away here.
  if (!std::isfinite(value)) return false;
  degrees = float(value);
  // A value such as 1e300 is finite as a double but not as a float, hence the second test.
  return std::isfinite(degrees);
}

CellSpan TileSpanToCells(long long t0, long long t1, int cells) {
  // Never below 0, which keeps the bounds of the clamps below in order even for an empty grid.
  const long long lastCell = std::max(cells - 1, 0);
  const long long lastTile = lastCell / 8;
  auto first = [&](long long t) { return std::min(8 * std::clamp(t, 0LL, lastTile), lastCell); };
  auto last = [&](long long t) { return std::min(8 * std::clamp(t, 0LL, lastTile) + 7, lastCell); };
  // With 100 cells, tiles 3 to 20 become cells 24 to 99. The ends aren't swapped: when t0 lies in
  // a later tile than t1, first exceeds last and the callers' loops do nothing.
  return CellSpan{int(first(t0)), int(last(t1))};
}

void TemperatureStats::add(float t, float w, bool surface, bool bottom) {
  if (!IsSetTemperature(t)) return;
  ++cells;
  // The overall mean is weighted by water, while the surface and bottom means count each cell
  // equally. 1.0 water at 10 degrees and 0.5 at 20 give 13.33.
  weightedSum += double(t) * w;
  water += w;
  min = std::min(min, t);
  max = std::max(max, t);
  if (surface) {
    ++surfaceCells;
    surfaceSum += t;
  }
  // Not an alternative to surface: a layer one cell deep enters both sums.
  if (bottom) {
    ++bottomCells;
    bottomSum += t;
  }
}

std::string TemperatureSummaryReply(const TemperatureStats& s, long chunks, double air, double tickMs) {
  return Format(
      "Water temperature: %ld cells in %ld chunks, mean %.2f C (%.2f to %.2f), surface %.2f, bottom %.2f; "
      "air %.2f C; %.3f ms per tick",
      s.cells, chunks, s.mean(), s.shownMin(), s.shownMax(), s.surfaceMean(), s.bottomMean(), air, tickMs);
}

std::string TemperatureAreaReply(const CellSpan& columns, const CellSpan& rows, const TemperatureStats& s,
                                 double air) {
  // Dividing by 8 turns cells back into tiles, so the reply names the clamped rectangle and not
  // the numbers typed.
  return Format(
      "Temp area %d:%d-%d:%d: %ld cells, mean %.3f, min %.3f, max %.3f, surface %.3f (%ld), bottom %.3f (%ld), "
      "air %.2f",
      columns.first / 8, rows.first / 8, columns.last / 8, rows.last / 8, s.cells, s.mean(), s.shownMin(),
      s.shownMax(), s.surfaceMean(), s.surfaceCells, s.bottomMean(), s.bottomCells, air);
}

std::string TemperatureSetReply(long cells, float degrees) {
  return Format("Set %ld cells to %.2f C", cells, double(degrees));
}

std::string TemperatureProbeLine(int y, int kind, float mass, float t) {
  // The line break belongs to the line because the caller simply joins the probe lines.
  if (!IsSetTemperature(t)) return Format("y=%d g=%d m=%.4f t=-\n", y, kind, double(mass));
  return Format("y=%d g=%d m=%.4f t=%.3f\n", y, kind, double(mass), double(t));
}

}  // namespace tn
