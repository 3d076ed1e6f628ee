// Simulation console commands: rates, clock, probes, water quality and animals.
#include <algorithm>
#include <cmath>
#include <limits>

#include "world/core/CA.h"
#include "world/core/WaterCore.h"
#include "console/CommandsSupport.h"
#include "console/ConsoleCommands.h"
#include "world/flow/FlowTuning.h"
#include "world/pumps/PumpIntake.h"
#include "world/core/SimulationRates.h"

using tn::PrintLines;
using tn::WordToInt;

namespace {

// Carries out the console commands that show or change the running simulation through the global
// rates and g_ca. The commands that set one value share a pattern: any other word count shows the
// present value and the usage, a bad value gets a message and changes nothing, a good one is
// stored and echoed. The four rate commands follow it through one routine and a record whose
// reference leads to the global to write. Season, clock and time-lapse first ask g_ca whether it
// has such a thing at all.
struct RateCommand {
  float& rate;
  float low;
  float high;
  bool zeroSwitchesOff;
  const char* valueText;
  const char* invalidText;
  const char* usageText;
};

// The count includes the command's own word, so 2 means exactly one argument. As command.rate is a
// reference, the assignment near the end changes the global rate itself.
CommandResult RunRateCommand(CommandCall& call, const RateCommand& command) {
  ConsoleBuffer& console = call.console();
  if (call.count() != 2) {
    console.print(command.valueText, double(command.rate));
    console.print("%s", command.usageText);
    return CommandResult::GoOn;
  }
  const float r = tn::WordToRate(call.words[1]);
  // Zero lies below the low limit of each rate and passes only through its own test: a rate of 0
  // is accepted for source and refused for pump. NaN fails all these comparisons and so counts as
  // invalid.
  const bool valid = (command.zeroSwitchesOff && r == 0.0f) || (r >= command.low && r <= command.high);
  if (!valid) {
    console.print("%s", command.invalidText);
    return CommandResult::GoOn;
  }
  command.rate = r;
  console.print(command.valueText, double(r));
  return CommandResult::GoOn;
}

struct TimeWord {
  const char* word;
  double fraction;
};
constexpr TimeWord kTimeWords[] = {{"midnight", 0.0}, {"morning", 7.0 / 24.0}, {"noon", 0.5}, {"evening", 0.75}};

// A word's position is the kind number passed to placeAnimals, from bird 0 to fox 5, so reordering
// the words would place other animals.
constexpr const char* kAnimalKindWords[] = {"bird", "fish", "mouse", "hare", "deer", "fox"};
constexpr const char* kCouldNotPlace =
    "Could not place (kinds: bird, fish, mouse, hare (1 field hare, 2 rabbit), deer; not into ground, in the air "
    "they fall; fox follows)";

// "hh:mm" as a fraction of the day; text after the minutes is ignored.
bool ReadClockTime(const std::string& word, double& fraction) {
  std::size_t at = 0;
  int64_t hour = 0, minute = 0;
  // ScanInt moves at past the digits it read, so the length test must come before word[at]: "7"
  // ends there and is refused.
  if (!tn::ScanInt(word, at, hour) || at >= word.size() || word[at] != ':') return false;
  ++at;
  if (!tn::ScanInt(word, at, minute)) return false;
  // 24:00 is refused, which keeps the result below 1: 23:59 gives 1439 / 1440, and 7:30 gives 450
  // / 1440 = 0.3125. On failure fraction is left untouched.
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return false;
  fraction = double(hour * 60 + minute) / 1440.0;
  return true;
}

// The middle cell of a tile; numbers far outside the map stay outside it instead of wrapping.
int32_t TileMiddleCell(int32_t tile) {
  // A tile is 8 cells wide: tile 3 covers cells 24 to 31 and yields 28. The product is formed in
  // 64 bits, since a large tile number times 8 would overflow 32, and is then clamped to the
  // int32_t range.
  const int64_t cell = int64_t(tile) * 8 + 4;
  return int32_t(std::clamp<int64_t>(cell, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void PrintTimeOfDay(ConsoleBuffer& console, double totalTime, bool withDayLength) {
  int hour = 0, minute = 0;
  SimulationClockToHourMinute(totalTime, hour, minute);
  const long long day = SimulationDayNumber(totalTime);
  if (withDayLength) {
    console.print("Time: day %lld, %02d:%02d (a day lasts %d min at speed 0)", day, hour, minute, 20);
  } else {
    console.print("Time: day %lld, %02d:%02d", day, hour, minute);
  }
}

}  // namespace

CommandResult CommandSpeed(CommandCall& call) {
  ConsoleBuffer& console = call.console();
  if (call.count() != 2) {
    console.print("Water speed-level: %d", int(g_speedLevel.load()));
    console.print("speed <level>  (0=original, 1=faster, 2=fastest)");
    return CommandResult::GoOn;
  }
  const int32_t level = WordToInt(call.words[1]);
  if (level < 0 || level > 2) {
    console.print("Invalid speed-level (valid: 0-%d)", 2);
    return CommandResult::GoOn;
  }
  g_speedLevel.store(level);
  console.print("Water speed-level: %d", int(level));
  return CommandResult::GoOn;
}

CommandResult CommandSource(CommandCall& call) {
  return RunRateCommand(call, {g_sourceRate, 0.01f, 1.0f, true, "Water source rate: %.3f",
                               "Invalid source-rate (valid: 0 = off, 0.01-1.0)",
                               "source <rate>  (0.01-1.0 per nozzle cell and tick, 0 = off)"});
}

CommandResult CommandHeat(CommandCall& call) {
  return RunRateCommand(call, {g_heatRate, 0.001f, 0.5f, false, "Heat rate: %.3f", "Invalid heat-rate (valid: 0.001-0.5)",
                               "heat <rate>  (0.001-0.5 evaporation per column and tick)"});
}

CommandResult CommandPlant(CommandCall& call) {
  return RunRateCommand(call, {g_plantRate, 0.001f, 0.5f, false, "Plant rate: %.3f",
                               "Invalid plant-rate (valid: 0.001-0.5)",
                               "plant <rate>  (0.001-0.5 uptake per root cell and tick)"});
}

CommandResult CommandPump(CommandCall& call) {
  return RunRateCommand(call, {g_pumpRate, 0.01f, 5.0f, false, "Pump rate: %.3f", "Invalid pump-rate (valid: 0.01-5)",
                               "pump <rate>  (0.01-5 mass per pump and tick)"});
}

// The slots read no cell outside the world: a probe beside it prints nothing, an info "no information".
CommandResult CommandProbe(CommandCall& call) {
  // The words are read without a look at the count, so the command must only be run with three
  // arguments.
  PrintLines(call.console(),
             g_ca->debugDump(WordToInt(call.words[1]), WordToInt(call.words[2]), WordToInt(call.words[3])));
  return CommandResult::GoOn;
}

CommandResult CommandInfo(CommandCall& call) {
  std::string text;
  if (!g_ca->cellInfo(WordToInt(call.words[1]), WordToInt(call.words[2]), text)) text = "no information";
  PrintLines(call.console(), text);
  return CommandResult::GoOn;
}

CommandResult CommandSeason(CommandCall& call) {
  ConsoleBuffer& console = call.console();
  double fraction = 0.0;
  if (!g_ca->yearFraction(fraction)) {
    console.print("Active water-CA has no seasons");
    return CommandResult::GoOn;
  }
  if (call.count() != 2) {
    // Only the part within the year counts: a fraction of 2.375 shows as 37%, since the cast cuts
    // 37.5.
    const double f = fraction - std::floor(fraction);
    console.print("Season: %s (%d%% of the year)", SeasonName(f), int(f * 100.0));
    console.print("season <spring|summer|autumn|winter|0-99>  (jump to the start of a season or to a percentage of "
                  "the year)");
    return CommandResult::GoOn;
  }
  const std::string& word = call.words[1];
  for (int index = 0; index < 4; ++index) {
    if (word == SeasonWords[index]) {
      g_ca->setYearFraction(index * 0.25);
      console.print("Season: %s", SeasonWords[index]);
      return CommandResult::GoOn;
    }
  }
  double percent = 0.0;
  // Written as a negated range so that NaN is refused too. 100 is excluded because it would be the
  // fraction 1.0, the start of the next year.
  if (!tn::WordToNumber(word, percent) || !(percent >= 0.0 && percent < 100.0)) {
    console.print("Invalid season (valid: spring, summer, autumn, winter, 0-99)");
    return CommandResult::GoOn;
  }
  const double f = percent / 100.0;
  g_ca->setYearFraction(f);
  // The percentage comes from the typed number and is not computed back from f: 29 / 100 * 100
  // falls just short of 29 in floating point and would be cut to 28.
  console.print("Season: %s (%d%% of the year)", SeasonName(f), int(percent));
  return CommandResult::GoOn;
}

CommandResult CommandTime(CommandCall& call) {
  ConsoleBuffer& console = call.console();
  double totalTime = 0.0;
  if (!g_ca->totalTime(totalTime)) {
    console.print("Active water-CA has no clock");
    return CommandResult::GoOn;
  }
  if (call.count() != 2) {
    PrintTimeOfDay(console, totalTime, true);
    console.print("time <hh:mm|morning|noon|evening|midnight>  (jump forward to that time of day)");
    return CommandResult::GoOn;
  }
  const std::string& word = call.words[1];
  double fraction = -1.0;
  for (const TimeWord& entry : kTimeWords) {
    if (word == entry.word) fraction = entry.fraction;
  }
  // A negative fraction means that no word matched, so only then is the text read as hh:mm;
  // midnight is 0.0 and counts as found.
  if (fraction < 0.0 && !ReadClockTime(word, fraction)) {
    console.print("Invalid time (valid: hh:mm, morning, noon, evening, midnight)");
    return CommandResult::GoOn;
  }
  g_ca->setTimeOfDay(fraction);
  // Read again because the jump has changed the clock, so the line printed shows the new day and
  // time.
  g_ca->totalTime(totalTime);
  PrintTimeOfDay(console, totalTime, false);
  return CommandResult::GoOn;
}

CommandResult CommandAnimal(CommandCall& call) {
  ConsoleBuffer& console = call.console();
  const CommandWords& words = call.words;
  if (words.size() == 4 && words[1] == "remove") {
    const int removed =
        g_ca->removeAnimals(TileMiddleCell(WordToInt(words[2])), TileMiddleCell(WordToInt(words[3])), 8);
    console.print("Removed %d animals", removed);
    return CommandResult::GoOn;
  }
  // 0 marks a form that is not understood and leads to the usage text. Five words, with no sex
  // given, yield 2; single, male and female yield 1, -1 and -2. An unknown sixth word leaves 0, so
  // "animal deer 0 3 5 old" places nothing.
  int sexCode = 0;
  if (words.size() == 5) {
    sexCode = 2;
  } else if (words.size() == 6) {
    if (words[5] == "single") sexCode = 1;
    if (words[5] == "male") sexCode = -1;
    if (words[5] == "female") sexCode = -2;
  }
  if (sexCode == 0) {
    console.print("animal <bird|fish|mouse|hare|deer|fox> <variant 0-5> <tx> <ty> [single|male|female]  |  animal "
                  "remove <tx> <ty>");
    return CommandResult::GoOn;
  }
  const auto kind = std::find(std::begin(kAnimalKindWords), std::end(kAnimalKindWords), words[1]);
  if (kind == std::end(kAnimalKindWords)) {
    console.print("%s", kCouldNotPlace);
    return CommandResult::GoOn;
  }
  const int placed = g_ca->placeAnimals(int(kind - std::begin(kAnimalKindWords)), WordToInt(words[2]),
                                        TileMiddleCell(WordToInt(words[3])), TileMiddleCell(WordToInt(words[4])), sexCode);
  if (placed > 0) {
    console.print("Placed %d animals", placed);
  } else {
    console.print("%s", kCouldNotPlace);
  }
  return CommandResult::GoOn;
}

// The whole word list goes to g_ca, the command's own word first, and no count or value is checked
// here.
CommandResult CommandDirt(CommandCall& call) {
  PrintLines(call.console(), g_ca->dirtCommand(call.words));
  return CommandResult::GoOn;
}

CommandResult CommandTemp(CommandCall& call) {
  PrintLines(call.console(), g_ca->temperatureCommand(call.words));
  return CommandResult::GoOn;
}

CommandResult CommandAnimals(CommandCall& call) {
  const CommandWords& words = call.words;
  // Every third word but "on" switches immigration off; every form ends with the report.
  if (words.size() == 3 && words[1] == "immigration") g_ca->setImmigration(words[2] == "on");
  // Only the exact form "animals list" asks for the list. The report is fetched after the switch
  // above, not before it.
  const bool list = words.size() == 2 && words[1] == "list";
  PrintLines(call.console(), g_ca->animalReport(list));
  return CommandResult::GoOn;
}

CommandResult CommandTimelapse(CommandCall& call) {
  ConsoleBuffer& console = call.console();
  double step = 1.0;
  if (!g_ca->timeStep(step)) {
    console.print("Active water-CA has no time-lapse");
    return CommandResult::GoOn;
  }
  if (call.count() != 2) {
    // 1200 s are the 20 minutes of a day at factor 1, so x10 gives 120.0 s.
    console.print("Time-lapse: x%g (a day lasts %.1f s at speed 0)", step, 1200.0 / step);
    console.print("timelapse <1-1000>  (clock, seasons and plants run faster, the water does not; 1 = off)");
    return CommandResult::GoOn;
  }
  double factor = 0.0;
  // NaN fails the range and is refused. The lower limit of 1 also keeps the division below away
  // from zero.
  if (!tn::WordToNumber(call.words[1], factor) || !(factor >= 1.0 && factor <= 1000.0)) {
    console.print("Invalid time-lapse (valid: 1-1000)");
    return CommandResult::GoOn;
  }
  g_ca->setTimeStep(factor);
  console.print("Time-lapse: x%g (a day lasts %.1f s at speed 0)", factor, 1200.0 / factor);
  return CommandResult::GoOn;
}

