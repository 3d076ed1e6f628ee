// Words, numbers, statistics and reply texts of the console command temp.
#pragma once

#include <cstdint>
#include <string>

namespace tn {

inline constexpr const char* kTemperatureUsage =
    "temp [area <tx0> <ty0> <tx1> <ty1> | set <tx0> <ty0> <tx1> <ty1> <degrees> | probe <x> <y0> <y1> | "
    "view [on|off]]";
inline constexpr const char* kTemperatureViewOnReply =
    "Water temperature view on (blue 0, turquoise 4, green 10, yellow 16, orange 22, red 28 degrees)";
inline constexpr const char* kTemperatureViewOffReply = "Water temperature view off";

// A whole number from the start of the word (0 when it does not begin with one); saturates far out of range.
long long ReadWholeNumber(const std::string& word);
// Degrees from the start of the word (0 when it does not begin with a number); false when not finite.
bool ReadDegrees(const std::string& word, float& degrees);

// Cells first..last of the tiles t0..t1 (8 cells a tile), negative tiles as 0, both ends clamped to the
// last cell of the grid; clamped before multiplying, so no tile number overflows.
struct CellSpan {
  int first = 0;
  int last = 0;
};
CellSpan TileSpanToCells(long long t0, long long t1, int cells);

// Water temperatures of a rectangle: unset cells never enter.
struct TemperatureStats {
  long cells = 0;
  double weightedSum = 0.0;
  double water = 0.0;
  float min = 40.0f;
  float max = 0.0f;
  long surfaceCells = 0;
  double surfaceSum = 0.0;
  long bottomCells = 0;
  double bottomSum = 0.0;

  void add(float t, float water, bool surface, bool bottom);
  double mean() const { return cells > 0 ? weightedSum / water : 0.0; }
  double surfaceMean() const { return surfaceCells > 0 ? surfaceSum / double(surfaceCells) : 0.0; }
  double bottomMean() const { return bottomCells > 0 ? bottomSum / double(bottomCells) : 0.0; }
  double shownMin() const { return cells > 0 ? min : 0.0; }
  double shownMax() const { return cells > 0 ? max : 0.0; }
};

std::string TemperatureSummaryReply(const TemperatureStats& stats, long chunks, double air, double tickMs);
std::string TemperatureAreaReply(const CellSpan& columns, const CellSpan& rows, const TemperatureStats& stats,
                                 double air);
std::string TemperatureSetReply(long cells, float degrees);
// One probe line; an unset temperature prints as "-".
std::string TemperatureProbeLine(int y, int kind, float mass, float t);

}  // namespace tn
