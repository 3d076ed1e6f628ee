// Reading the console's `animals` report in end-to-end tests: its lines and the numbers in them.
#pragma once

#include <cstdlib>
#include <string>

namespace tn::test {

// The report line that starts with the label; empty when there is none.
inline std::string Line(const std::string& report, const std::string& label) {
  const std::size_t at = report.find(label);
  if (at == std::string::npos || (at > 0 && report[at - 1] != '\n')) return "";
  return report.substr(at, report.find('\n', at) - at);
}

// The sum of the numbers in the report line's counts part (before the first ";"), e.g. all fish species.
inline long CountsBefore(const std::string& line, const std::string& label) {
  const std::size_t start = label.size();
  const std::string part = line.substr(start, line.find(';') - start);
  long sum = 0;
  const char* p = part.c_str();
  while (*p) {
    char* end = nullptr;
    const long v = std::strtol(p, &end, 10);
    if (end != p) {
      sum += v;
      p = end;
    } else {
      ++p;
    }
  }
  return sum;
}

// The number right before the word in the line, -1 when the word is missing.
inline long NumberBefore(const std::string& line, const std::string& word) {
  const std::size_t at = line.find(" " + word);
  if (at == std::string::npos) return -1;
  std::size_t from = line.rfind(' ', at - 1);
  from = from == std::string::npos ? 0 : from + 1;
  return std::strtol(line.c_str() + from, nullptr, 10);
}

// The animals of each kind the report's count lines give.
struct KindCounts {
  long birds = 0, fish = 0, mice = 0, hares = 0, deer = 0, foxes = 0;  // hares: field hares and rabbits
  long walkers() const { return mice + hares + deer + foxes; }
  int kindsAlive() const {
    int kinds = 0;
    for (long count : {birds, fish, mice, hares, deer, foxes}) kinds += count > 0 ? 1 : 0;
    return kinds;
  }
};

inline KindCounts CountKinds(const std::string& report) {
  KindCounts c;
  c.birds = CountsBefore(Line(report, "Birds: "), "Birds: ");
  c.fish = CountsBefore(Line(report, "Fish: "), "Fish: ");
  c.mice = CountsBefore(Line(report, "Mice: "), "Mice: ");
  const std::string hares = Line(report, "Hares: ");
  c.hares = NumberBefore(hares, "field hares,") + NumberBefore(hares, "rabbits,");
  c.deer = std::strtol(hares.c_str() + hares.find("deer: ") + 6, nullptr, 10);
  c.foxes = std::strtol(Line(report, "Foxes: ").c_str() + 7, nullptr, 10);
  return c;
}

}  // namespace tn::test
