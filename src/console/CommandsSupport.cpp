// Number readers, line printing and clock words shared by the console commands.
#include "console/CommandsSupport.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "console/ConsoleBuffer.h"
#include "world/core/TimeUnits.h"

namespace tn {

bool ScanInt(const std::string& text, std::size_t& at, int64_t& value) {
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  const std::size_t digits = at;
  value = 0;
  for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
    // One past 32 bits either way, so a caller can tell -2147483648 from a number below it.
    value = std::min<int64_t>(value * 10 + (text[at] - '0'), std::numeric_limits<int32_t>::max() + int64_t(2));
  }
  if (negative) value = -value;
  return at > digits;
}

int32_t WordToInt(const std::string& word) {
  std::size_t at = 0;
  int64_t value = 0;
  ScanInt(word, at, value);
  return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

float WordToRate(const std::string& word) { return float(std::strtod(word.c_str(), nullptr)); }

bool WordToNumber(const std::string& word, double& value) {
  const char* begin = word.c_str();
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(begin, &end);
  if (end == begin || *end != '\0') return false;
  value = v;
  return true;
}

void PrintLines(ConsoleBuffer& console, const std::string& text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    console.print("%s", text.substr(begin, end - begin).c_str());
    begin = end + 1;
  }
}

}  // namespace tn

const char* SeasonName(double yearFraction) {
  const double f = yearFraction - std::floor(yearFraction);
  return SeasonWords[f < 0.25 ? 0 : f < 0.5 ? 1 : f < 0.75 ? 2 : 3];
}

void SimulationClockToHourMinute(double totalTime, int& hour, int& minute) {
  double d = std::fmod(totalTime / DayUnits, 1.0);
  if (d < 0.0) d += 1.0;
  // The small addend keeps an exact minute from falling to the one before.
  const int64_t m = int64_t(d * 24.0 * 60.0 + 0.000001) % 1440;
  hour = int(m / 60);
  minute = int(m % 60);
}

int64_t SimulationDayNumber(double totalTime) {
  const double day = std::floor(totalTime / DayUnits) + 1.0;
  // The clock only runs forward from day 1; a value beyond 64 bits is no clock worth printing.
  if (!(std::fabs(day) < 9.0e18)) return 0;
  return int64_t(day);
}
