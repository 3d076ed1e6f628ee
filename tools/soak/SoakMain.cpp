// The soak: the living default landscape (springs, the pump, sun and rain, plants and animals) run
// headless under time-lapse for a simulated year, saved to a map file and loaded again in the middle.
// Prints a line a simulated day and the figures at the end; fails when a balance opens, the world
// cannot be saved or loaded, or the memory keeps growing after the first days.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "world/core/WaterCA.h"
#include "world/dirt/DirtBalance.h"
#include "world/map/Map.h"
#include "world/map/TileAtlas.h"
#include "world/scenarios/Scenarios.h"
#include "world/state/WaterStatistics.h"

namespace {

constexpr double kTimeLapse = 100.0;
// Days after which the memory is taken as the reference it must stay near.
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
Balances Take(WaterCA& ca, WaterStatistics& stats) {
  stats = WaterStatistics{};
  ca.statistics(stats);
  Balances b;
  b.water = Unexplained(stats);
  for (int k = 0; k < DirtLayerCount; ++k) b.dirt[k] = DirtUnexplained(stats.dirtTotals, k);
  return b;
}

int Usage(const char* program) {
  std::fprintf(stderr, "usage: %s <tiles.png> [simulated days, 1-100; default 10 (a year)]\n", program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) return Usage(argv[0]);
  int days = int(WaterCA::YearUnits / WaterCA::DayUnits);
  if (argc == 3) {
    char* end = nullptr;
    const long asked = std::strtol(argv[2], &end, 10);
    if (end == argv[2] || *end != '\0' || asked < 1 || asked > 100) return Usage(argv[0]);
    days = int(asked);
  }
  const auto started = std::chrono::steady_clock::now();
  const double startMb = ResidentMb();

  auto map = std::make_unique<Map>();
  if (InstallTileAtlasShapes(*map, argv[1]) <= 0) {
    std::fprintf(stderr, "soak: cannot read the tile shapes of %s\n", argv[1]);
    return 1;
  }
  auto ca = std::make_unique<WaterCA>();
  tn::BuildScenario(tn::Scenario::Landscape, *map, *ca);
  ca->setTimeStep(kTimeLapse);
  const int ticksPerDay = int(WaterCA::DayUnits / kTimeLapse);
  const int saveDay = days / 2;
  const std::string file =
      (std::filesystem::temp_directory_path() / ("tn-soak-" + std::to_string(::getpid()) + ".map")).string();

  WaterStatistics stats;
  Balances worst = Take(*ca, stats);
  const double builtMb = ResidentMb();
  std::printf("soak: default landscape, time-lapse x%g, %d ticks a simulated day, %d days; %d plants, %d animals\n",
              kTimeLapse, ticksPerDay, days, stats.plantCount, tn::AnimalsAlive(stats));
  std::printf("%4s %7s %8s %13s %13s %8s %6s %7s %6s %7s %7s %7s\n", "day", "ticks", "wall s", "water unexpl.",
              "dirt unexpl.", "RSS MB", "plants", "animals", "pump", "clouds", "snow", "ice");
  double settledMb = 0.0, peakAfterSettlingMb = 0.0;
  long ticks = 0;
  bool pumpRan = false, rained = false;
  for (int day = 1; day <= days; ++day) {
    for (int tick = 0; tick < ticksPerDay; ++tick, ++ticks) {
      ca->step();
      if (!rained && tick % 10 == 0) rained = tn::RainFalling(*ca);
    }
    const Balances now = Take(*ca, stats);
    pumpRan = pumpRan || (stats.pumpsWithOpenEnd > 0 && stats.pumpFlowAverage > 0.0);
    worst.water = std::max(worst.water, std::fabs(now.water));
    for (int k = 0; k < DirtLayerCount; ++k) worst.dirt[k] = std::max(worst.dirt[k], std::fabs(now.dirt[k]));
    const double mb = ResidentMb();
    if (day == kSettlingDays) settledMb = mb;
    if (day >= kSettlingDays) peakAfterSettlingMb = std::max(peakAfterSettlingMb, mb);
    std::printf("%4d %7ld %8.1f %13.3e %13.3e %8.1f %6d %7d %6.3f %7.1f %7.2f %7.2f\n", day, ticks, Seconds(started),
                now.water, now.worstDirt(), mb, stats.plantCount, tn::AnimalsAlive(stats), stats.pumpFlowAverage,
                stats.airWater, stats.snowWater, stats.iceWater);
    std::fflush(stdout);
    if (day == saveDay) {
      // The round trip through a map file, as the program saves on exit and loads on start.
      const bool saved = ca->saveMap(file);
      const bool loaded = saved && ca->loadMap(file);
      std::filesystem::remove(file);
      if (!loaded) {
        std::fprintf(stderr, "soak: the map could not be %s at day %d\n", saved ? "loaded" : "saved", day);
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
  std::printf("simulated days: %d, ticks: %ld, wall: %.1f s (%.2f ms a tick)\n", days, ticks, wall,
              1000.0 * wall / double(std::max(ticks, 1L)));
  std::printf("water balance: unexplained at the end %.3e, largest %.3e (baseline %.3f)\n", Unexplained(stats),
              worst.water, stats.balanceBaseline);
  std::printf("dirt balances, largest: mud %.3e, organic %.3e, nutrient %.3e, algae %.3e\n", worst.dirt[0],
              worst.dirt[1], worst.dirt[2], worst.dirt[3]);
  std::printf("memory (VmRSS): %.1f MB at the start, %.1f MB built, %.1f MB after day %d, %.1f MB at the end "
              "(largest after day %d: %.1f MB)\n",
              startMb, builtMb, settledMb, std::min(kSettlingDays, days), endMb, kSettlingDays, peakAfterSettlingMb);
  std::printf("life: %d plants, %d animals at the end; the pump %s, rain %s\n", stats.plantCount,
              tn::AnimalsAlive(stats), pumpRan ? "ran" : "did not run", rained ? "fell" : "did not fall");
  bool ok = true;
  if (worst.water > kWaterLimit) ok = false, std::printf("FAIL: the water balance opened beyond %.0e\n", kWaterLimit);
  if (worst.worstDirt() > kDirtLimit) ok = false, std::printf("FAIL: a dirt balance opened beyond %.0e\n", kDirtLimit);
  if (days > kSettlingDays && growth > kMemoryGrowthLimitMb) {
    ok = false;
    std::printf("FAIL: the memory grew by %.1f MB after day %d\n", growth, kSettlingDays);
  }
  std::printf("%s\n", ok ? "soak passed" : "soak FAILED");
  return ok ? 0 : 1;
}
