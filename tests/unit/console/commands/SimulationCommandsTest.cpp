// Console commands for rates, season, time, time-lapse, animals, probes and the water quality.
#include <algorithm>

#include "CommandsWorld.h"
#include "StateAccess.h"
#include "console/CommandsSupport.h"
#include "world/flow/FlowTuning.h"
#include "world/core/TimeUnits.h"

using tn::test::AnimalsOf;

namespace tn::test {
namespace {

using SimulationCommands = CommandsWorld;

TEST_F(SimulationCommands, SpeedLevelsZeroToTwo) {
  // The level is a global shared by the whole process, so its value is kept here and put back at
  // the end.
  const int32_t saved = g_speedLevel.load();
  g_speedLevel = 0;
  // 4294967298 is 2^32 + 2 and would become the valid level 2 if it wrapped. "speed 1 2" has too
  // many words, so it sets nothing and shows the level 2 from "speed 2x". "speed fast" reads as 0,
  // which is a valid level.
  const Reply cases[] = {
      {"speed", "Water speed-level: 0\nspeed <level>  (0=original, 1=faster, 2=fastest)\n"},
      {"speed 1", "Water speed-level: 1\n"},
      {"speed 3", "Invalid speed-level (valid: 0-2)\n"},
      {"speed -1", "Invalid speed-level (valid: 0-2)\n"},
      {"speed 4294967298", "Invalid speed-level (valid: 0-2)\n"},
      {"speed 2x", "Water speed-level: 2\n"},
      {"speed 1 2", "Water speed-level: 2\nspeed <level>  (0=original, 1=faster, 2=fastest)\n"},
      {"speed fast", "Water speed-level: 0\n"},
  };
  for (const Reply& c : cases) EXPECT_EQ(run(c.line), c.reply) << c.line;
  EXPECT_EQ(g_speedLevel.load(), 0);
  g_speedLevel = saved;
}

// Each row names the global it should affect and the value expected afterwards. A refused value
// must leave the rate as the last accepted row set it: "heat 0.51" still finds 0.5.
TEST_F(SimulationCommands, RatesAcceptTheirBoundsAndRefuseTheRest) {
  struct RateCase {
    const char* line;
    const char* reply;
    float* rate;
    float expected;  // the rate afterwards
  };
  // A word without digits reads as 0. For source that means "off" and is accepted, while for heat,
  // plant and pump 0 lies below the lower bound and is refused. The nan row matters because nan
  // makes every ordered comparison false, so a test written as "too small or too large" would let
  // it pass.
  const RateCase cases[] = {
      {"source 0", "Water source rate: 0.000\n", &g_sourceRate, 0.0f},
      {"source 0.005", "Invalid source-rate (valid: 0 = off, 0.01-1.0)\n", &g_sourceRate, 0.0f},
      {"source 0.01", "Water source rate: 0.010\n", &g_sourceRate, 0.01f},
      {"source 1", "Water source rate: 1.000\n", &g_sourceRate, 1.0f},
      {"source 1.01", "Invalid source-rate (valid: 0 = off, 0.01-1.0)\n", &g_sourceRate, 1.0f},
      {"source nan", "Invalid source-rate (valid: 0 = off, 0.01-1.0)\n", &g_sourceRate, 1.0f},
      {"source water", "Water source rate: 0.000\n", &g_sourceRate, 0.0f},
      {"heat 0.001", "Heat rate: 0.001\n", &g_heatRate, 0.001f},
      {"heat 0.5", "Heat rate: 0.500\n", &g_heatRate, 0.5f},
      {"heat 0.51", "Invalid heat-rate (valid: 0.001-0.5)\n", &g_heatRate, 0.5f},
      {"heat hot", "Invalid heat-rate (valid: 0.001-0.5)\n", &g_heatRate, 0.5f},
      {"plant 0.001", "Plant rate: 0.001\n", &g_plantRate, 0.001f},
      {"plant 0.0009", "Invalid plant-rate (valid: 0.001-0.5)\n", &g_plantRate, 0.001f},
      {"plant grow", "Invalid plant-rate (valid: 0.001-0.5)\n", &g_plantRate, 0.001f},
      {"pump 5", "Pump rate: 5.000\n", &g_pumpRate, 5.0f},
      {"pump 5.01", "Invalid pump-rate (valid: 0.01-5)\n", &g_pumpRate, 5.0f},
      {"pump 0.01", "Pump rate: 0.010\n", &g_pumpRate, 0.01f},
      {"pump inf", "Invalid pump-rate (valid: 0.01-5)\n", &g_pumpRate, 0.01f},
      {"pump fast", "Invalid pump-rate (valid: 0.01-5)\n", &g_pumpRate, 0.01f},
  };
  for (const RateCase& c : cases) {
    EXPECT_EQ(run(c.line), c.reply) << c.line;
    // The floats are compared exactly, so the rate must be the float nearest to the typed decimal,
    // such as 0.01f.
    EXPECT_EQ(*c.rate, c.expected) << c.line;
  }
}

TEST_F(SimulationCommands, RatesWithoutAValueShowTheCurrentOneAndTheUsage) {
  // The rates are globals, so they are set directly here and the replies do not depend on commands
  // that ran earlier.
  g_sourceRate = 0.25f;
  g_heatRate = 0.05f;
  g_plantRate = 0.01f;
  g_pumpRate = 0.5f;
  // Any number of values other than one counts as a question: "heat 1 2" shows the rate of 0.050
  // and the usage instead of complaining about the 1.
  const Reply cases[] = {
      {"source", "Water source rate: 0.250\nsource <rate>  (0.01-1.0 per nozzle cell and tick, 0 = off)\n"},
      {"heat 1 2", "Heat rate: 0.050\nheat <rate>  (0.001-0.5 evaporation per column and tick)\n"},
      {"plant", "Plant rate: 0.010\nplant <rate>  (0.001-0.5 uptake per root cell and tick)\n"},
      {"pump", "Pump rate: 0.500\npump <rate>  (0.01-5 mass per pump and tick)\n"},
  };
  for (const Reply& c : cases) EXPECT_EQ(run(c.line), c.reply) << c.line;
}

TEST_F(SimulationCommands, SeasonJumpsToWordsAndPercentages) {
  struct SeasonCase {
    const char* line;
    const char* reply;
    double fraction;  // the year fraction afterwards
  };
  // The reply cuts the percentage down, but the jump keeps the decimals: 37.9 prints 37% and sets
  // 0.379. Unlike the speed level, the number must fill the whole word, so "50x" is refused, and
  // the season names are case-sensitive. The refused rows all expect the 0.0 that "season 0" set.
  const SeasonCase cases[] = {
      {"season summer", "Season: summer\n", 0.25},
      {"season winter", "Season: winter\n", 0.75},
      {"season 99", "Season: winter (99% of the year)\n", 0.99},
      {"season 37.9", "Season: summer (37% of the year)\n", 0.379},
      {"season 0", "Season: spring (0% of the year)\n", 0.0},
      {"season 100", "Invalid season (valid: spring, summer, autumn, winter, 0-99)\n", 0.0},
      {"season -1", "Invalid season (valid: spring, summer, autumn, winter, 0-99)\n", 0.0},
      {"season 50x", "Invalid season (valid: spring, summer, autumn, winter, 0-99)\n", 0.0},
      {"season Summer", "Invalid season (valid: spring, summer, autumn, winter, 0-99)\n", 0.0},
      {"season nan", "Invalid season (valid: spring, summer, autumn, winter, 0-99)\n", 0.0},
  };
  for (const SeasonCase& c : cases) {
    EXPECT_EQ(run(c.line), c.reply) << c.line;
    // The start value lies outside the year, so a call that reported success without writing the
    // fraction would fail the comparison.
    double fraction = -1;
    ASSERT_TRUE(ca->yearFraction(fraction));
    EXPECT_NEAR(fraction, c.fraction, 1e-9) << c.line;
  }
  // The fraction is set without the command, so the bare form is tested on a value that no earlier
  // reply has shown. 0.5 is the very start of autumn.
  ca->setYearFraction(0.5);
  EXPECT_EQ(run("season"),
            "Season: autumn (50% of the year)\n"
            "season <spring|summer|autumn|winter|0-99>  (jump to the start of a season or to a percentage of the "
            "year)\n");
}

// Time only moves forward, and each row starts where the last accepted one ended. At 12:00 of day
// 1 the morning has passed, so "morning" leads to day 2; 07:30 is still ahead and stays on that
// day; 06:05 has passed again and leads to day 3.
TEST_F(SimulationCommands, TimeJumpsForwardToTheNextSuchMoment) {
  // The world starts at 08:00 of day 1.
  EXPECT_EQ(run("time"),
            "Time: day 1, 08:00 (a day lasts 20 min at speed 0)\n"
            "time <hh:mm|morning|noon|evening|midnight>  (jump forward to that time of day)\n");
  // Letters after the minutes are ignored, as in "6:5xyz", but minutes must be present, so "6:" is
  // refused. An extra word makes the line a mere question, so "6:5 extra" does not jump ahead to
  // day 4. Midnight belongs to the day it begins: from 18:00 on day 3 it leads to 00:00 on day 4.
  const Reply cases[] = {
      {"time noon", "Time: day 1, 12:00\n"},
      {"time morning", "Time: day 2, 07:00\n"},
      {"time 07:30", "Time: day 2, 07:30\n"},
      {"time 6:5xyz", "Time: day 3, 06:05\n"},
      {"time 6:5 extra", "Time: day 3, 06:05 (a day lasts 20 min at speed 0)\n"
                         "time <hh:mm|morning|noon|evening|midnight>  (jump forward to that time of day)\n"},
      {"time evening", "Time: day 3, 18:00\n"},
      {"time midnight", "Time: day 4, 00:00\n"},
      {"time 23:59", "Time: day 4, 23:59\n"},
      {"time 24:00", "Invalid time (valid: hh:mm, morning, noon, evening, midnight)\n"},
      {"time 12:60", "Invalid time (valid: hh:mm, morning, noon, evening, midnight)\n"},
      {"time -1:30", "Invalid time (valid: hh:mm, morning, noon, evening, midnight)\n"},
      {"time 6:", "Invalid time (valid: hh:mm, morning, noon, evening, midnight)\n"},
      {"time 99999999999:00", "Invalid time (valid: hh:mm, morning, noon, evening, midnight)\n"},
      {"time Noon", "Invalid time (valid: hh:mm, morning, noon, evening, midnight)\n"},
  };
  for (const Reply& c : cases) EXPECT_EQ(run(c.line), c.reply) << c.line;
}

TEST_F(SimulationCommands, TimeLapseTakesFactorsFromOneToAThousand) {
  // A day of 20 minutes is 1200 s, so factor 2.5 gives 480.0 s and factor 1000 gives 1.2 s. The
  // number must fill its word, which is why "2x" is refused here.
  const Reply cases[] = {
      {"timelapse", "Time-lapse: x1 (a day lasts 1200.0 s at speed 0)\n"
                    "timelapse <1-1000>  (clock, seasons and plants run faster, the water does not; 1 = off)\n"},
      {"timelapse 2.5", "Time-lapse: x2.5 (a day lasts 480.0 s at speed 0)\n"},
      {"timelapse 0.5", "Invalid time-lapse (valid: 1-1000)\n"},
      {"timelapse 1001", "Invalid time-lapse (valid: 1-1000)\n"},
      {"timelapse 2x", "Invalid time-lapse (valid: 1-1000)\n"},
      {"timelapse 1000", "Time-lapse: x1000 (a day lasts 1.2 s at speed 0)\n"},
  };
  for (const Reply& c : cases) EXPECT_EQ(run(c.line), c.reply) << c.line;
  double step = 0;
  ASSERT_TRUE(ca->timeStep(step));
  // After the factor 1000 one step of the clock is exactly 1000 units, so the command changes the
  // simulation's own step and not just the report.
  EXPECT_EQ(step, 1000.0);
}

TEST_F(SimulationCommands, AnimalCommandsAnswerEveryForm) {
  const char* usage =
      "animal <bird|fish|mouse|hare|deer|fox> <variant 0-5> <tx> <ty> [single|male|female]  |  animal remove <tx> "
      "<ty>\n";
  const char* couldNot =
      "Could not place (kinds: bird, fish, mouse, hare (1 field hare, 2 rabbit), deer; not into ground, in the air "
      "they fall; fox follows)\n";
  // A wrong number of words or an unknown last word gives the usage. An unknown kind in an
  // otherwise complete line counts as a failed placing and gives the other text. The removal at
  // both ends of the 32-bit range checks that such coordinates simply match no animal.
  const Reply cases[] = {
      {"animal", usage},
      {"animal bird 0 1", usage},
      {"animal bird 0 1 1 twins", usage},
      {"animal cat 0 1 1", couldNot},
      {"animal cat 0 1 1 male", couldNot},
      {"animal remove 10 20", "Removed 0 animals\n"},
      {"animal remove 2147483647 -2147483648", "Removed 0 animals\n"},
  };
  for (const Reply& c : cases) EXPECT_EQ(run(c.line), c.reply) << c.line;
}

TEST_F(SimulationCommands, ImmigrationIsOnOnlyForOnAndEveryFormEndsWithTheReport) {
  struct Case {
    const char* line;
    int immigrationAfter;  // from on before each line
  };
  const Case cases[] = {
      {"animals immigration off", 0},
      {"animals immigration on", 1},
      {"animals immigration maybe", 0},  // every third word other than "on" switches it off
      {"animals immigration On", 0},
      {"animals immigration", 1},         // other word counts only report
      {"animals immigration off now", 1},
  };
  for (const Case& c : cases) {
    // Immigration is switched on before each line, so these rows do not depend on each other. A 1
    // afterwards means that the line left the switch alone or set it on.
    AnimalsOf(ca->animals).immigrationOn = 1;
    const std::string reply = run(c.line);
    EXPECT_EQ(AnimalsOf(ca->animals).immigrationOn, c.immigrationAfter) << c.line;
    // The expected report is taken after the command, so the reply must already show the new
    // switch state.
    EXPECT_EQ(reply, ca->animalReport(false)) << c.line;
  }
}

TEST_F(SimulationCommands, AnimalsPrintsTheShortReportAndTheListOnlyForAnimalsList) {
  AnimalsOf(ca->animals).immigrationOn = 1;
  const std::string shortForm = ca->animalReport(false);
  const std::string longForm = ca->animalReport(true);
  ASSERT_EQ(std::count(shortForm.begin(), shortForm.end(), '\n'), 13);
  // The long form starts with the whole short form. This world has no meadow to list, so only the
  // heading is added.
  ASSERT_EQ(longForm, shortForm + "Meadow (tile x/y soil grass% mice%):\n");
  // The rows point into the two strings above, which must stay alive and unchanged until the loop
  // has finished.
  const Reply cases[] = {
      {"animals", shortForm.c_str()},
      {"animals list", longForm.c_str()},
      {"animals list all", shortForm.c_str()},  // only the two words ask for the list
      {"animals lists", shortForm.c_str()},
  };
  for (const Reply& c : cases) EXPECT_EQ(run(c.line), c.reply) << c.line;
  const std::string off = run("animals immigration off");
  EXPECT_EQ(off.substr(0, off.find('\n') + 1),
            "Animals: 0 of at most 2000 (limit hit 0 times), water 0.000, immigration off, birds the trees carry: 2\n");
  // "off" is one letter longer than "on", so a difference of exactly one character shows that
  // nothing else in the report changed.
  EXPECT_EQ(off.size(), shortForm.size() + 1);
}

TEST_F(SimulationCommands, DirtAndTempPrintTheSimulationsReply) {
  // The expected text comes from calling the simulation directly with the same words. That works
  // only because asking twice gives the same answer, so forms that change the world do not belong
  // in this list.
  for (const CommandWords& words : {CommandWords{"dirt"}, CommandWords{"dirt", "chunks"}, CommandWords{"temp"},
                                     CommandWords{"temp", "probe", "3", "0", "4"}}) {
    std::string line;
    for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
    const std::string expected = words[0] == "dirt" ? ca->dirtCommand(words) : ca->temperatureCommand(words);
    ASSERT_FALSE(expected.empty()) << line;
    // The console ends its output with a line end, while the simulation's text may lack one; it is
    // added only where it is missing.
    const std::string withEnd = expected.back() == '\n' ? expected : expected + "\n";
    EXPECT_EQ(run(line), withEnd) << line;
  }
}

TEST_F(SimulationCommands, ProbeAndInfoTakeExactlyTheirWordsAndReadNumbersLikeAtoi) {
  // -2147483649 and -99999999999 lie below the 32-bit range and must stay negative when read.
  // Wrapped around, the first would become 2147483647, and the second could turn into some
  // ordinary row.
  const Reply cases[] = {
      // Another count of words is no probe or info: Lua cannot run the line either.
      {"probe", "Unknown command: probe\n"},
      {"probe 1 2", "Unknown command: probe 1 2\n"},
      {"probe 1 2 3 4", "Unknown command: probe 1 2 3 4\n"},
      {"info", "Unknown command: info\n"},
      {"info 5", "Unknown command: info 5\n"},
      {"info 300", "Unknown command: info 300\n"},
      {"info 1 2 3", "Unknown command: info 1 2 3\n"},
      // Outside the world the slots read nothing: no line for a probe, "no information" for an info.
      {"info -1 0", "no information\n"},
      {"info 64 0", "no information\n"},
      {"info 0 48", "no information\n"},
      {"info -2147483649 0", "no information\n"},
      {"probe 999 0 5", ""},
      {"probe 9 48 60", ""},
      {"probe 9 -9 -1", ""},
      {"probe 9 5 2", ""},
      {"probe 1 0 -99999999999", ""},
  };
  for (const Reply& c : cases) EXPECT_EQ(run(c.line), c.reply) << c.line;
  const std::string cell12x7 = run("info 12 7");
  // This reply is the reference for the comparisons that follow, so the test stops here if it is
  // not a cell report.
  ASSERT_EQ(cell12x7.rfind("Zelle: ", 0), 0u);
  // Numbers read like atoi: digits up to the first other character, none at all is 0.
  EXPECT_EQ(run("info 12abc 7"), cell12x7);
  EXPECT_EQ(run("info +12 7.9"), cell12x7);
  // Words without digits read as 0, so this must describe cell 0/0 and not be refused.
  EXPECT_EQ(run("info abc def"), run("info 0 0"));
  // 63/47 is the last cell of the 64 x 48 grid; one step further in either direction is answered
  // with "no information" above.
  EXPECT_EQ(run("info 63 47").rfind("Zelle: ", 0), 0u);
  // A negative first number selects one of the other probes, here the time of the head
  // calculation, which is still 0 because nothing has been simulated.
  EXPECT_EQ(run("probe -3 0 0"), "computeHead 0.000 ms\n");
  EXPECT_EQ(run("probe -3 5 2"), "computeHead 0.000 ms\n");  // the rows are a column probe's only
  setMass(9, 47, 0.5f);
  const std::string rows46to47 =
      "y=46 g=0 m=0.0000 head=0.000 ex=0.0000 col=0+0 fxL=0.0000 fxR=0.0000\n"
      "y=47 g=0 m=0.5000 head=0.000 ex=0.0000 col=0+0 fxL=0.0000 fxR=0.0000\n";
  // The last row is limited to 47, so both calls must print the same two rows, even though the
  // second one's end does not fit into 32 bits.
  EXPECT_EQ(run("probe 9 46 99999999"), rows46to47);
  EXPECT_EQ(run("probe 9x 46abc 99999999999"), rows46to47);
}

// A missing final line end is added, an existing one is not doubled, and an empty line in the
// middle is kept. An empty text prints nothing, not even a blank line.
TEST(CommandText, LinesAreSplitAtEachLineEnd) {
  struct Case {
    const char* text;
    const char* printed;
  };
  const Case cases[] = {
      {"", ""}, {"one", "one\n"}, {"one\n", "one\n"}, {"one\ntwo", "one\ntwo\n"}, {"a\n\nb\n", "a\n\nb\n"},
  };
  for (const Case& c : cases) {
    // A new buffer for each row keeps the output of earlier rows out of the comparison.
    ConsoleBuffer console(false);
    tn::PrintLines(console, c.text);
    EXPECT_EQ(console.output(), c.printed) << c.text;
  }
}

// A season covers a quarter of the year, and its start belongs to it: 0.2499 is spring and 0.25 is
// summer. Only the position within the year counts, so -0.1 is read as 0.9 and 3.3 as 0.3.
TEST(CommandText, SeasonNamesAndClockReading) {
  EXPECT_STREQ(SeasonName(0.0), "spring");
  EXPECT_STREQ(SeasonName(0.2499), "spring");
  EXPECT_STREQ(SeasonName(0.25), "summer");
  EXPECT_STREQ(SeasonName(0.74), "autumn");
  EXPECT_STREQ(SeasonName(0.99), "winter");
  EXPECT_STREQ(SeasonName(-0.1), "winter");
  EXPECT_STREQ(SeasonName(3.3), "summer");
  struct Clock {
    double time;
    int hour, minute;
    long long day;
  };
  // An hour is 5000 units, as 40000 gives 08:00, and a day 120000. Days count from 1, so -5000
  // falls at 23:00 of day 0; plain integer division towards zero would put it into day 1. A year
  // has ten days: the last row is 12:30 on day 11, since 62500 / 5000 = 12.5.
  const Clock clocks[] = {
      {0, 0, 0, 1},       {40000, 8, 0, 1},       {DayUnits - 1, 23, 59, 1}, {DayUnits, 0, 0, 2},
      {60000, 12, 0, 1},  {DayUnits * 7 / 24, 7, 0, 1}, {-5000, 23, 0, 0}, {YearUnits + 62500, 12, 30, 11},
  };
  for (const Clock& c : clocks) {
    // -1 is no valid hour or minute, so a result that was never written cannot pass as midnight.
    int hour = -1, minute = -1;
    SimulationClockToHourMinute(c.time, hour, minute);
    EXPECT_EQ(hour, c.hour) << c.time;
    EXPECT_EQ(minute, c.minute) << c.time;
    EXPECT_EQ(SimulationDayNumber(c.time), c.day) << c.time;
  }
}

// A leading space and a sign are accepted, and reading stops at the first other character. Values
// beyond the range stop at its nearest end: -2147483648 is still exact, while -2147483649 gives
// the same result by being limited.
TEST(CommandText, IntegersAreReadLikeAtoiWithoutOverflow) {
  struct Case {
    const char* word;
    int32_t value;
  };
  const Case cases[] = {
      {"12", 12},  {" 7x", 7},    {"-3", -3}, {"+4", 4}, {"abc", 0}, {"", 0}, {"1.9", 1},
      {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1},
      {"-2147483648", -2147483647 - 1}, {"-2147483649", -2147483647 - 1},
  };
  for (const Case& c : cases) EXPECT_EQ(tn::WordToInt(c.word), c.value) << c.word;
}

}  // namespace
}  // namespace tn::test
