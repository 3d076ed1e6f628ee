// The soak: the living default landscape (springs, the pump, sun and rain, plants and animals) run
// headless under time-lapse (x10 unless asked otherwise) for a simulated year (or years, or the ticks
// of an hour of real running at the default speed), saved to a map file and loaded again in the middle.
// Prints a line a simulated day (or minute) with the water outside the reservoir, the lake's level,
// plants and animals, the figures of each year, and the figures at the end; fails when a balance opens,
// the world cannot be saved or loaded, or the memory keeps growing after the first days.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <array>
#include <memory>
#include <string>

#include <unistd.h>

#include "SoakCensus.h"
#include "simulation/Simulation.h"
#include "world/dirt/DirtBalance.h"
#include "world/map/Map.h"
#include "world/map/TileAtlas.h"
#include "simulation/scenarios/Scenarios.h"
#include "world/state/WaterStatistics.h"
#include "world/core/TimeUnits.h"

namespace {

// Days after which the memory is taken as the reference it must stay near; a run longer than a year
// takes the end of its first year, when the stores and lists have seen a whole year's peaks.
constexpr int kSettlingDays = 2;
// Rounding level: what the balances may show after a year (the tests' bounds hold per few thousand ticks).
constexpr double kWaterLimit = 1e-6;
constexpr double kDirtLimit = 1e-9;
// Growth of the resident memory after the settling days that counts as a leak.
constexpr double kMemoryGrowthLimitMb = 16.0;

// Resident memory of this process in MB (VmRSS of /proc/self/status), 0 when it cannot be read.
double ResidentMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  }
  return 0.0;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct Balances {
  double water = 0.0;
  double dirt[DirtLayerCount] = {};
  double worstDirt() const {
    double worst = 0.0;
    for (double d : dirt) worst = std::max(worst, std::fabs(d));
    return worst;
  }
};

// The statistics add into what they are given, so they start from zero each time.
Balances Take(Simulation& ca, WaterStatistics& stats) {
  stats = WaterStatistics{};
  ca.statistics(stats);
  Balances b;
  b.water = Unexplained(stats);
  for (int k = 0; k < DirtLayerCount; ++k) b.dirt[k] = DirtUnexplained(stats.dirtTotals, k);
  return b;
}

int Usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s <tiles.png> [simulated days, 1-100; default 10 (a year)] [--years N] [--lapse N]\n"
               "       [--hour [minutes]] [--save-at <day or minute> <map file>]\n"
               "  --years N: N simulated years with the figures of each year\n"
               "  --lapse N: time-lapse x1 to x1000 (default x10: above it the water cannot keep up with life)\n"
               "  --hour: the ticks of real running at the default speed (x1, 10 ms a tick), unpaced; a line a minute\n",
               program);
  return 2;
}

// What the command line asks for.
struct Run {
  double timeLapse = 10.0;
  int ticksPerLine = 0;  // a simulated day, or a minute of real running
  int lines = 0;
  int linesPerYear = 0;  // 0: no yearly figures
  int settlingLines = kSettlingDays;
  bool hour = false;
  double saveAt = -1.0;  // in lines
  std::string saveFile;
};

bool ParseCount(const char* text, long low, long high, long& value) {
  char* end = nullptr;
  value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && value >= low && value <= high;
}

bool ParseRun(int argc, char** argv, Run& run) {
  const int daysPerYear = int(YearUnits / DayUnits);
  run.lines = daysPerYear;
  long value = 0;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--years" && i + 1 < argc && ParseCount(argv[i + 1], 1, 20, value)) {
      run.lines = int(value) * daysPerYear;
      run.linesPerYear = daysPerYear;
      run.settlingLines = daysPerYear;
      ++i;
    } else if (arg == "--lapse" && i + 1 < argc && ParseCount(argv[i + 1], 1, 1000, value)) {
      run.timeLapse = double(value);
      ++i;
    } else if (arg == "--hour") {
      run.hour = true;
      run.lines = 60;
      if (i + 1 < argc && ParseCount(argv[i + 1], 1, 600, value)) run.lines = int(value), ++i;
    } else if (arg == "--save-at" && i + 2 < argc) {
      char* end = nullptr;
      run.saveAt = std::strtod(argv[i + 1], &end);
      if (end == argv[i + 1] || *end != '\0' || !(run.saveAt > 0.0)) return false;
      run.saveFile = argv[i + 2];
      i += 2;
    } else if (ParseCount(argv[i], 1, 100, value)) {
      run.lines = int(value);
    } else {
      return false;
    }
  }
  if (run.hour) {
    // Speed level 0 ticks every 10 ms at time-lapse x1: 6000 ticks a minute.
    run.timeLapse = 1.0;
    run.ticksPerLine = 6000;
    run.linesPerYear = 0;
    run.settlingLines = kSettlingDays;
  } else {
    run.ticksPerLine = int(DayUnits / run.timeLapse);
    // A run of more days than a year is measured like a run of years: its world keeps filling (more
    // chunks carry water and dirt, each with its records) through the first winter and thaw.
    if (run.lines > daysPerYear) run.settlingLines = daysPerYear;
  }
  return true;
}

// The plants' counters over a stretch, in the order of the water report.
void PrintPlantCounters(const int32_t* now, const int32_t* before) {
  static const char* const words[WaterStatistics::PlantCounterCount] = {
      "thrown", "edge", "floated", "landed", "refused: row", "no earth", "neighbour", "not open",
      "shade", "full", "lying", "sprouted", "expired", "young drowned", "young dried", "not thrown"};
  std::printf("  seeds and young plants:");
  for (int i = 0; i < WaterStatistics::PlantCounterCount; ++i) {
    std::printf("%s %d %s", i ? "," : "", now[i] - before[i], words[i]);
  }
  std::printf("\n");
}

void PrintYear(int year, const tn::soak::Stretch& stretch, const tn::soak::Snapshot& end,
               const std::array<int, tn::soak::kKinds>& born, const std::array<int, tn::soak::kKinds>& arrived,
               const std::array<std::array<int, tn::soak::kCauses>, tn::soak::kKinds>& deaths) {
  using namespace tn::soak;
  std::printf("year %d: water outside the reservoir %.1f .. %.1f (spread %.2f %%), lake %+d .. %+d cells, snow peak %.1f,"
              " %.1f in early summer\n",
              year, stretch.outsideLow, stretch.outsideHigh, stretch.outsideSpreadPercent(), stretch.lakeLow,
              stretch.lakeHigh, stretch.snowHigh, stretch.snowInSummer);
  std::printf("  plants at its end: %s (lowest %s), %d dead wood\n", PlantCounts(end.plants).c_str(),
              PlantCounts(stretch.plantsLow).c_str(), end.deadWood);
  std::printf("  animals at its end: %s (lowest %s)\n", KindCounts(end.animals).c_str(),
              KindCounts(stretch.animalsLow).c_str());
  std::printf("  born: %s; arrived: %s\n", KindCounts(born).c_str(), KindCounts(arrived).c_str());
  std::printf("  deaths:");
  bool any = false;
  for (int k = 0; k < kKinds; ++k) {
    for (int c = 0; c < kCauses; ++c) {
      const int n = deaths[size_t(k)][size_t(c)];
      if (n == 0) continue;
      std::printf("%s %d %s of %s", any ? "," : "", n, kKindWords[k], kCauseWords[c]);
      any = true;
    }
  }
  std::printf("%s\n", any ? "" : " none");
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tn::soak;
  Run run;
  if (argc < 2 || !ParseRun(argc, argv, run)) return Usage(argv[0]);
  const auto started = std::chrono::steady_clock::now();
  const double startMb = ResidentMb();

  auto map = std::make_unique<Map>();
  if (InstallTileAtlasShapes(*map, argv[1]) <= 0) {
    std::fprintf(stderr, "soak: cannot read the tile shapes of %s\n", argv[1]);
    return 1;
  }
  auto ca = std::make_unique<Simulation>();
  tn::BuildScenario(tn::Scenario::Landscape, *map, *ca);
  ca->setTimeStep(run.timeLapse);
  const int saveLine = run.lines / 2;
  const long saveTick = run.saveAt > 0.0 ? std::lround(run.saveAt * run.ticksPerLine) : -1;
  const std::string file =
      (std::filesystem::temp_directory_path() / ("tn-soak-" + std::to_string(::getpid()) + ".map")).string();
  const char* unit = run.hour ? "minute" : "day";

  WaterStatistics stats;
  Balances worst = Take(*ca, stats);
  const double builtMb = ResidentMb();
  std::printf("soak: default landscape, time-lapse x%g, %d ticks a %s, %d %ss; %d plants, %d animals\n", run.timeLapse,
              run.ticksPerLine, run.hour ? "minute of real running at the default speed" : "simulated day", run.lines,
              unit, stats.plantCount, tn::AnimalsAlive(stats));
  std::printf("%4s %7s %7s %10s %9s %6s %8s %7s %6s %5s %5s %6s %6s %5s  %-23s %s\n", unit, "ticks", "wall s",
              "water unex", "dirt unex", "RSS MB", "outside", "cells", "soil", "lake", "pump", "clouds", "snow", "ice",
              "plants b/c/bu/f", "animals b/f/m/h/d/fx (nests, young birds)");
  Arrivals arrivals;
  arrivals.seeAll(*ca);
  Snapshot first = Look(*ca, stats);
  Stretch year, afterFive;  // afterFive: from the fifth line on (the minutes 5 to 60 of the hour)
  year.add(first);
  auto yearDeaths = Deaths(*ca);
  constexpr AnimalCounter kEatenCounters[3] = {AnimalCounter::SeedsEaten, AnimalCounter::BrowseBites,
                                               AnimalCounter::SeedlingsBrowsed};
  int32_t yearEaten[3];
  for (int i = 0; i < 3; ++i) yearEaten[i] = ca->animals.counter(kEatenCounters[i]);
  int32_t yearPlantCounters[WaterStatistics::PlantCounterCount];
  std::copy(std::begin(stats.plantCounters), std::end(stats.plantCounters), yearPlantCounters);
  auto yearBorn = arrivals.born, yearArrived = arrivals.arrived;
  double settledMb = 0.0, peakAfterSettlingMb = 0.0;
  long ticks = 0;
  bool pumpRan = false, rained = false;
  for (int line = 1; line <= run.lines; ++line) {
    for (int tick = 0; tick < run.ticksPerLine; ++tick) {
      ca->step();
      ++ticks;
      arrivals.afterTick(*ca);
      if (!rained && tick % 10 == 0) rained = tn::RainFalling(*ca);
      if (ticks == saveTick) {
        if (!ca->saveMap(run.saveFile)) {
          std::fprintf(stderr, "soak: cannot save the map to %s\n", run.saveFile.c_str());
          return 1;
        }
        std::printf("     saved to %s after %ld ticks\n", run.saveFile.c_str(), ticks);
      }
    }
    const Balances now = Take(*ca, stats);
    const Snapshot look = Look(*ca, stats);
    year.add(look);
    // The third day of a year ends in early summer (year fraction 0.4), just past midsummer.
    if (run.linesPerYear > 0 && line % run.linesPerYear == 3) year.snowInSummer = look.snow;
    if (line >= 5) afterFive.add(look);
    pumpRan = pumpRan || (stats.pumpsWithOpenEnd > 0 && stats.pumpFlowAverage > 0.0);
    worst.water = std::max(worst.water, std::fabs(now.water));
    for (int k = 0; k < DirtLayerCount; ++k) worst.dirt[k] = std::max(worst.dirt[k], std::fabs(now.dirt[k]));
    const double mb = ResidentMb();
    if (line == run.settlingLines) settledMb = mb;
    if (line >= run.settlingLines) peakAfterSettlingMb = std::max(peakAfterSettlingMb, mb);
    char plants[40], animals[64];
    std::snprintf(plants, sizeof plants, "%d/%d/%d/%d", look.plants[0], look.plants[1], look.plants[2], look.plants[3]);
    std::snprintf(animals, sizeof animals, "%d/%d/%d/%d/%d/%d (%d, %d)", look.animals[0], look.animals[1],
                  look.animals[2], look.animals[3], look.animals[4], look.animals[5], look.nests, look.youngBirds);
    std::printf("%4d %7ld %7.1f %10.2e %9.2e %6.1f %8.1f %7.1f %6.1f %+5d %5.3f %6.1f %6.1f %5.1f  %-23s %s\n", line,
                ticks, Seconds(started), now.water, now.worstDirt(), mb, look.outside, look.cells, look.soil,
                look.lakeRise, stats.pumpFlowAverage, look.air, look.snow, look.ice, plants, animals);
    std::fflush(stdout);
    if (run.linesPerYear > 0 && line % run.linesPerYear == 0) {
      auto deaths = Deaths(*ca);
      for (int k = 0; k < kKinds; ++k)
        for (int c = 0; c < kCauses; ++c) deaths[size_t(k)][size_t(c)] -= yearDeaths[size_t(k)][size_t(c)];
      std::array<int, kKinds> born{}, arrived{};
      for (int k = 0; k < kKinds; ++k) {
        born[size_t(k)] = arrivals.born[size_t(k)] - yearBorn[size_t(k)];
        arrived[size_t(k)] = arrivals.arrived[size_t(k)] - yearArrived[size_t(k)];
      }
      PrintYear(line / run.linesPerYear, year, look, born, arrived, deaths);
      PrintPlantCounters(stats.plantCounters, yearPlantCounters);
      std::printf("  eaten by animals: %d seeds, %d browse bites, %d seedlings\n", ca->animals.counter(kEatenCounters[0]) - yearEaten[0],
                  ca->animals.counter(kEatenCounters[1]) - yearEaten[1],
                  ca->animals.counter(kEatenCounters[2]) - yearEaten[2]);
      for (int i = 0; i < 3; ++i) yearEaten[i] = ca->animals.counter(kEatenCounters[i]);
      std::copy(std::begin(stats.plantCounters), std::end(stats.plantCounters), yearPlantCounters);
      std::fflush(stdout);
      yearDeaths = Deaths(*ca);
      yearBorn = arrivals.born, yearArrived = arrivals.arrived;
      year = Stretch{};
      year.add(look);
    }
    if (line == saveLine) {
      // The round trip through a map file, as the program saves on exit and loads on start.
      const bool saved = bool(ca->saveMap(file));
      const bool loaded = saved && ca->loadMap(file).whole();
      std::filesystem::remove(file);
      if (!loaded) {
        std::fprintf(stderr, "soak: the map could not be %s at %s %d\n", saved ? "loaded" : "saved", unit, line);
        return 1;
      }
      const Balances reloaded = Take(*ca, stats);
      std::printf("     saved and loaded: water unexplained %.3e, dirt %.3e\n", reloaded.water, reloaded.worstDirt());
      worst.water = std::max(worst.water, std::fabs(reloaded.water));
    }
  }
  const double endMb = ResidentMb();
  const double wall = Seconds(started);
  const double growth = peakAfterSettlingMb - settledMb;
  std::printf("%ss: %d, ticks: %ld, wall: %.1f s (%.2f ms a tick)\n", unit, run.lines, ticks, wall,
              1000.0 * wall / double(std::max(ticks, 1L)));
  if (afterFive.any) {
    std::printf("water outside the reservoir from %s 5 on: %.1f .. %.1f (spread %.2f %%), lake %+d .. %+d cells\n",
                unit, afterFive.outsideLow, afterFive.outsideHigh, afterFive.outsideSpreadPercent(), afterFive.lakeLow,
                afterFive.lakeHigh);
  }
  std::printf("born: %s; arrived: %s\n", KindCounts(arrivals.born).c_str(), KindCounts(arrivals.arrived).c_str());
  std::printf("water balance: unexplained at the end %.3e, largest %.3e (baseline %.3f)\n", Unexplained(stats),
              worst.water, stats.balanceBaseline);
  std::printf("dirt balances, largest: mud %.3e, organic %.3e, nutrient %.3e, algae %.3e\n", worst.dirt[0],
              worst.dirt[1], worst.dirt[2], worst.dirt[3]);
  std::printf("memory (VmRSS): %.1f MB at the start, %.1f MB built, %.1f MB after %s %d, %.1f MB at the end "
              "(largest after %s %d: %.1f MB)\n",
              startMb, builtMb, settledMb, unit, std::min(run.settlingLines, run.lines), endMb, unit,
              run.settlingLines, peakAfterSettlingMb);
  std::printf("life: %d plants, %d animals at the end; the pump %s, rain %s\n", stats.plantCount,
              tn::AnimalsAlive(stats), pumpRan ? "ran" : "did not run", rained ? "fell" : "did not fall");
  bool ok = true;
  if (worst.water > kWaterLimit) ok = false, std::printf("FAIL: the water balance opened beyond %.0e\n", kWaterLimit);
  if (worst.worstDirt() > kDirtLimit) ok = false, std::printf("FAIL: a dirt balance opened beyond %.0e\n", kDirtLimit);
  if (run.lines > run.settlingLines && growth > kMemoryGrowthLimitMb) {
    ok = false;
    std::printf("FAIL: the memory grew by %.1f MB after %s %d\n", growth, unit, run.settlingLines);
  }
  std::printf("%s\n", ok ? "soak passed" : "soak FAILED");
  return ok ? 0 : 1;
}
