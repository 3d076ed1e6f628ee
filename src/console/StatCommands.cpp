// Console statistics reports: stat water, stat draw, stat.
#include <cmath>
#include <cstdio>
#include <string>

#include "animals/AnimalCounters.h"
#include "world/core/CA.h"
#include "world/map/Map.h"
#include "console/CommandHost.h"
#include "console/CommandsSupport.h"
#include "console/ConsoleCommands.h"
#include "world/dirt/DirtBalance.h"
#include "world/state/WaterStatistics.h"
#include "world/state/WaterStatisticsWatchdog.h"

namespace {

// Prints the console's statistics reports: the water budget, the drawing figures and the view
// switches. The water report asks g_ca for one filled record and hands it, or the dirt totals
// inside it, to helpers that print groups of lines in a fixed order. Clock and tick times are
// asked from g_ca separately, and their lines are left out where it has none. The other two
// reports take figures from the command host, so they can also run without a window. Only the
// reset form of the water command changes anything.
constexpr const char* kSpeciesWords[WaterStatistics::SpeciesCount] = {"beech",  "oak", "birch", "maple", "bush",
                                                                       "spruce", "fir", "pine",  "flower"};
// Indexed by dirt layer, as are the arrays of DirtTotals, so the order of the labels must follow
// the layers.
constexpr const char* kDirtLabels[DirtLayerCount] = {"mud:", "organic:", "nutrient:", "algae:"};

// Plant event counters in the order the population keeps them.
enum PlantCounter : int {
  SeedsThrown = 0,
  SeedsLostAtEdge = 1,
  SeedsFloatedAway = 2,
  SeedsLanded = 3,
  // First of six adjacent counters, 4 to 9, one for each reason a seed was rejected. The report
  // reaches the others as RejectedRow + 1 to RejectedRow + 5, so their order must match the words
  // in its format.
  RejectedRow = 4,
  SeedsLying = 10,
  SeedsSprouted = 11,
  SeedsExpired = 12,
  YoungDrowned = 13,
  YoungDried = 14,
  NotThrownPlantLimit = 15,
};

// The animal counters of deaths that "stat water" sums.
constexpr AnimalCounter kDeathCounters[] = {AnimalCounter::DiedOfAge,   AnimalCounter::DiedOfThirst,
                                            AnimalCounter::DiedOfHunger, AnimalCounter::DiedOfCold,
                                            AnimalCounter::Crushed,      AnimalCounter::Stranded,
                                            AnimalCounter::Drowned,      AnimalCounter::Eaten};

const char* OnOff(bool value) { return value ? "on" : "off"; }

// Appends one piece of the species line, formatted into at most 63 characters.
void AppendPiece(std::string& line, const char* format, int32_t count, const char* word, const char* after) {
  char piece[64];
  // snprintf cuts a longer piece and still ends it with a zero, so the array cannot overflow. The
  // format must take a number and two strings in that order: 12, "oak" and "," give " 12 oak,".
  std::snprintf(piece, sizeof piece, format, count, word, after);
  line += piece;
}

std::string SpeciesLine(const WaterStatistics& s) {
  std::string line = "Species:      ";
  for (int i = 0; i < WaterStatistics::SpeciesCount; ++i) {
    // Species number i picks both the count and the word, so kSpeciesWords must keep the order of
    // plantsBySpecies. The last entry gets an empty ending in place of the comma.
    AppendPiece(line, " %d %s%s", s.plantsBySpecies[i], kSpeciesWords[i], i + 1 < WaterStatistics::SpeciesCount ? "," : "");
  }
  char back[64];
  std::snprintf(back, sizeof back, "  (%d in the back)", s.backLayerPlants);
  return line + back;
}

void PrintPlantLines(ConsoleBuffer& console, const WaterStatistics& s) {
  const int32_t* c = s.plantCounters;
  console.print("Plants:        %.3f  (%d plants, %d dead wood, %d seeds flying)", s.plantWater, s.plantCount,
                s.deadWoodPlants, s.seedCount);
  console.print("%s", SpeciesLine(s).c_str());
  console.print("Seeds:         %d blooming, %d thrown, %d lost (%d edge, %d floated), %d landed", s.floweringPlants,
                c[SeedsThrown], c[SeedsLostAtEdge] + c[SeedsFloatedAway], c[SeedsLostAtEdge], c[SeedsFloatedAway],
                c[SeedsLanded]);
  console.print("  rejected:    %d row, %d no earth, %d neighbour, %d not open, %d shade, %d full", c[RejectedRow],
                c[RejectedRow + 1], c[RejectedRow + 2], c[RejectedRow + 3], c[RejectedRow + 4], c[RejectedRow + 5]);
  console.print("  lying:       %d, sprouted %d, expired %d, young drowned %d, young dried %d; %d not thrown (plant limit)",
                c[SeedsLying], c[SeedsSprouted], c[SeedsExpired], c[YoungDrowned], c[YoungDried], c[NotThrownPlantLimit]);
}

// A missing calendar or clock drops its line, while a missing year or time step falls back to 1.
void PrintClockLines(ConsoleBuffer& console) {
  double fraction = 0.0;
  if (g_ca->yearFraction(fraction)) {
    int year = 1;
    if (!g_ca->year(year)) year = 1;
    const double f = fraction - std::floor(fraction);
    console.print("Season:        %s (%d%% of the year), year %d", SeasonName(fraction), int(f * 100.0), year);
  }
  double totalTime = 0.0;
  if (g_ca->totalTime(totalTime)) {
    double step = 1.0;
    if (!g_ca->timeStep(step)) step = 1.0;
    int hour = 0, minute = 0;
    SimulationClockToHourMinute(totalTime, hour, minute);
    const long long day = SimulationDayNumber(totalTime);
    if (step > 1.0) {
      console.print("Time:          day %lld, %02d:%02d  (time-lapse x%g)", day, hour, minute, step);
    } else {
      console.print("Time:          day %lld, %02d:%02d", day, hour, minute);
    }
  }
}

void PrintDirtLines(ConsoleBuffer& console, const DirtTotals& t) {
  for (int k = 0; k < DirtLayerCount; ++k) {
    console.print("Dirt %-9s %.6f in cells, %.6f in the air, %.6f in hoses, %.6f in the earth; out %.6f, removed %.6f, "
                  "decayed %.6f, formed %.6f, plants %.6f, plankton %.6f, algae %.6f, to earth %.6f",
                  kDirtLabels[k], t.inCells[k], t.inAir[k], t.inHoses[k], t.inEarth[k], t.out[k], t.removed[k],
                  t.decayed[k], t.formed[k], t.plants[k], t.plankton[k], t.algae[k], t.toEarth[k]);
  }
  double u[DirtLayerCount];
  for (int k = 0; k < DirtLayerCount; ++k) u[k] = DirtUnexplained(t, k);
  // Each value appears twice because six decimals hide small amounts: 0.0000002 prints as 0.000000
  // in the first group and as 2.000e-07 in the second. The four fixed places need DirtLayerCount
  // to be 4.
  console.print("Dirt balance:  unexplained %.6f mud, %.6f organic, %.6f nutrient, %.6f algae (exactly %.3e, %.3e, "
                "%.3e, %.3e; %d chunks, %d deposits)",
                u[0], u[1], u[2], u[3], u[0], u[1], u[2], u[3], t.chunkCount, t.dryCellsWithDirt);
}

void PrintTickLines(ConsoleBuffer& console) {
  PhaseTimes times{};
  // An interval that is zero, negative or NaN has no tick rate, so nothing is printed and the
  // division below is not reached; 50 ms gives 20.0 ticks/s.
  if (!g_ca->phaseTimes(times) || !(times.interval > 0.0)) return;
  console.print("Tick:          %.1f ms (%.1f ticks/s, %.1f ms of work)", times.interval, 1000.0 / times.interval,
                times.tick);
  for (int i = 0; i < PhaseTimes::PhaseCount; ++i) {
    // A phase without a name holds a null pointer, which %s must not be given, so an empty string
    // takes its place.
    console.print("  %-18s %.2f ms", times.names[i] ? times.names[i] : "", times.times[i]);
  }
}

void PrintWaterReport(ConsoleBuffer& console) {
  WaterStatistics s{};
  // A failure ends the report before its first line, so the clock and tick lines are left out as
  // well.
  if (!g_ca->statistics(s)) {
    console.print("Active water-CA keeps no statistics");
    return;
  }
  console.print("%s", "");
  console.print("In cells:      %.3f", s.cellWater);
  console.print("Reservoir:     %.3f", s.reservoirWater);
  console.print("Clouds:        %.3f", s.airWater);
  console.print("In the air:    %.3f  (%d rain drops, %d falling water)", s.dropWater, s.rainDrops, s.drips);
  PrintPlantLines(console, s);
  PrintClockLines(console);
  console.print("Pumps:         %d (%d with open hose end), %.3f per tick, %.3f in hoses", s.pumpCount,
                s.pumpsWithOpenEnd, s.pumpFlowAverage, s.hoseWater);
  console.print("Soil:          %.3f  (%d earth tiles, %d moist, %d draining)", s.soilWater, s.soilTiles,
                s.moistSoilTiles, s.drainingSoilTiles);
  console.print("Fungi:         %.3f  (%d fungi, %d on dead wood, %d spores)", s.fungusWater, s.fungusCount, s.treeFungi,
                s.sporeCount);
  console.print("Snow:          %.3f  (%d cells covered, %d flakes in the air, air %.1f C)", s.snowWater, s.snowCells,
                s.snowflakes, s.airTemperature);
  console.print("Ice:           %.3f  (%d cells)", s.iceWater, s.iceCells);
  int32_t died = 0;
  // The total covers the listed counters only: a new cause of death must be added to
  // kDeathCounters to appear in it.
  for (AnimalCounter counter : kDeathCounters) died += s.animalCounters[int(counter)];
  const int32_t* kinds = s.animalsByKind;
  console.print("Animals:       %.3f  (%d birds, %d fish, %d mice, %d hares, %d deer, %d foxes; %d born, %d died)",
                s.animalWater, kinds[0], kinds[1], kinds[2], kinds[3], kinds[4], kinds[5],
                s.animalCounters[int(AnimalCounter::Born)], died);
  const double unexplained = Unexplained(s);
  console.print("Sum:           %.3f  (baseline %.3f)", TotalWater(s), s.balanceBaseline);
  console.print("Wet cells:     %d  (max cell mass %.3f)", s.wetCells, double(s.maxCellMass));
  console.print("In ground:     %.3f", s.groundWater);
  console.print("Chunks:        %d active, %d sleeping, %d simulated of %d", s.activeChunks, s.sleepingChunks,
                s.simulatedChunks, s.totalChunks);
  // With a baseline of zero the percentage is shown as 0 instead of being divided; 0.002
  // unexplained of a baseline of 500 is 0.000400%.
  console.print("Unexplained:   %.6f  (%.6f%% of baseline, exactly %.3e)", unexplained,
                s.balanceBaseline > 0.0 ? 100.0 * unexplained / s.balanceBaseline : 0.0, unexplained);
  console.print("Rounding:      %.6f  (float rounding of the flows, booked into the reservoir)", s.bookedRounding);
  PrintDirtLines(console, s.dirtTotals);
  console.print("Watchdog:      %d checks, %d warnings", int(g_watchdog.checks.load()), int(g_watchdog.warnings.load()));
  PrintTickLines(console);
}

}  // namespace

CommandResult CommandStatWater(CommandCall& call) {
  // Needs exactly three words, "stat water reset"; with any other ending the full report is
  // printed and the baseline stays.
  if (call.count() == 3 && call.words[2] == "reset") {
    g_ca->resetWaterBaseline();
    call.console().print("Water baseline reset");
    return CommandResult::GoOn;
  }
  PrintWaterReport(call.console());
  return CommandResult::GoOn;
}

CommandResult CommandStatDraw(CommandCall& call) {
  int kept = 0, built = 0, waiting = 0;
  g_ca->plantImageStats(kept, built, waiting);
  const RefreshFigures figures = g_commandHost->refreshFigures();
  // Times arrive in microseconds: an interval of 20000 prints as 20.0 ms and 50.0 fps. While there
  // is no interval yet, the rate is shown as 0 and not divided by zero.
  const double interval = figures.intervalMicros;
  call.console().print(
      "Cell layer: %d frames, %.1f ms between frames (%.1f fps), drawing %.1f ms (cells %.1f ms), view %dx%d",
      int(figures.passCount), interval / 1000.0, interval > 0.0 ? 1000000.0 / interval : 0.0,
      figures.passMicros / 1000.0, figures.cellsMicros / 1000.0, figures.drawWidth, figures.drawHeight);
  call.console().print("Plant images: %d kept, %d built, %d waiting", kept, built, waiting);
  return CommandResult::GoOn;
}

CommandResult CommandStat(CommandCall& call) {
  ConsoleBuffer& console = call.console();
  console.print("%s", "");
  // Without a window the host answers with default figures and its own tile grid switch, so
  // DrawRaster follows that switch and the layer is 0.
  const ViewFigures view = g_commandHost->viewFigures();
  console.print("Pixel-Offset:%d/%d  Current-Layer:%d", view.viewX, view.viewY, g_commandHost->currentLayer());
  console.print("TileCursor:%s  DrawMapMask:%s  DrawRaster:%s  DrawSpriteMask:%s", OnOff(view.toolPreview),
                OnOff(view.layerOverlay), OnOff(view.grid), OnOff(view.spriteMask));
  return CommandResult::GoOn;
}
