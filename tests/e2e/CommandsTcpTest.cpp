// Console commands over TCP against the running program: exact replies of every command family, a world
// built with set field that fills with water, map files that round-trip it, and rates and clock settings
// that the next water report shows.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "ConsoleClient.h"
#include "RunningProgram.h"
#include "TestPaths.h"

namespace tn::test {
namespace {

constexpr int kExitSeconds = 60;
constexpr int kWaitSeconds = 90;
// Time units in a minute of the report's clock.
constexpr double kUnitsPerMinute = 120000.0 / 1440.0;

// The line of a report that starts with the label; empty when there is none.
std::string ReportLine(const std::string& report, const std::string& label) {
  std::size_t at = report.rfind("\n" + label, std::string::npos);
  if (at == std::string::npos) return "";
  ++at;
  return report.substr(at, report.find('\n', at) - at);
}

// The first number after the label in its report line; NaN when the line is missing.
double ReportNumber(const std::string& report, const std::string& label) {
  const std::string line = ReportLine(report, label);
  if (line.empty()) return std::nan("");
  return std::strtod(line.c_str() + label.size(), nullptr);
}

// The number after "exactly " in the Unexplained line.
double ExactUnexplained(const std::string& report) {
  const std::string line = ReportLine(report, "Unexplained:");
  const std::size_t at = line.find("exactly ");
  return at == std::string::npos ? std::nan("") : std::strtod(line.c_str() + at + 8, nullptr);
}

class CommandsOverTcp : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = std::make_unique<RunningProgram>(folder_.path() + "/world.map");
    console_ = std::make_unique<ConsoleClient>(program_->port());
    ASSERT_TRUE(console_->connected()) << program_->output();
  }

  void TearDown() override {
    if (console_ && console_->connected()) {
      EXPECT_EQ(console_->lastCommand("shutdown"), "Tarnvel shutdown. Bye!\n");
      EXPECT_EQ(program_->waitForExit(kExitSeconds), std::optional<int>(0)) << program_->output();
    }
    console_.reset();
    program_.reset();
  }

  std::string run(const std::string& line) { return console_->command(line); }

  // Sets one tile on layer 0 and checks the reply.
  void place(int tx, int ty, int kind) {
    char expected[96];
    std::snprintf(expected, sizeof expected, "Setting tile %d on layer 0 of position %d:%d\n", kind, tx, ty);
    ASSERT_EQ(run("set field 0 " + std::to_string(tx) + " " + std::to_string(ty) + " " + std::to_string(kind)),
              expected);
  }

  // A stone basin (floor in row 60, walls in columns 10 and 30 up from row 50) with two springs.
  void buildBasin() {
    for (int tx = 10; tx <= 30; ++tx) place(tx, 60, 23);
    for (int ty = 50; ty < 60; ++ty) {
      place(10, ty, 23);
      place(30, ty, 23);
    }
    place(15, 51, 26);
    place(25, 51, 26);
  }

  // Reads water reports until one satisfies the test; the last report when none did in time.
  std::string reportWhen(const std::function<bool(const std::string&)>& test) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kWaitSeconds);
    std::string report = run("stat water");
    while (!test(report) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      report = run("stat water");
    }
    return report;
  }

  // A report taken after the clock has moved on by at least the given number of time units.
  std::string reportAfterTime(double units) {
    double start = 0;
    const auto clock = [](const std::string& report) {
      // Day and minute of the time line, in time units.
      const std::string line = ReportLine(report, "Time:");
      int day = 0, hour = 0, minute = 0;
      if (std::sscanf(line.c_str(), "Time:          day %d, %d:%d", &day, &hour, &minute) != 3) return -1.0;
      return (day - 1) * 120000.0 + (hour * 60 + minute) * kUnitsPerMinute;
    };
    start = clock(run("stat water"));
    return reportWhen([&](const std::string& report) { return clock(report) >= start + units; });
  }

  TempFolder folder_{"tn-commands-e2e"};
  std::unique_ptr<RunningProgram> program_;
  std::unique_ptr<ConsoleClient> console_;
};

TEST_F(CommandsOverTcp, EveryFamilyAnswersWithItsExactTexts) {
  const std::string missing = folder_.path() + "/missing.map";
  struct Reply {
    std::string line;
    std::string reply;
  };
  const Reply cases[] = {
      {"test", "64/32\n"},
      {"dummy", ""},
      {"help zz", "Help for 'zz' not available.\n"},
      {"help cmd field", "field <layer> <x> <y> <num>\nfield <x> <y> <num>\n"},
      {" help", "Unknown command:  help\n"},
      {"set console 101", "value too high\n"},
      {"set console 0", "value too low\n"},
      {"set raster on", "Raster switched on\n"},
      {"set cr swap", "CRaster switched on\n"},
      {"set field 5 1 2 23", "Invalid layer (valid: 0-3)\n"},
      {"set field 0 1 2 65559", "Invalid tile 65559 (valid: 0-65535)\n"},
      {"set field 0 99999 99999 23", "Invalid position 99999:99999 (valid: 0-511:0-149)\n"},
      {"set field 1 1 15", "Tile 15 is a free slot (tiles 7-22 are not used)\n"},
      {"set field 0 1 2 3 4 5", "Missing parameter for field-command\n"},
      {"clear layer 4", "Invalid layer (valid: 0-3)\n"},
      {"clear ca 7", "Invalid CA (valid: 0-1)\n"},
      {"load a b", "Invalid syntax: load [name]\n"},
      {"save a b", "Invalid syntax: save [name]\n"},
      {"load " + missing, "Map '" + missing + "' not found (see 'maps')\n"},
      {"speed", "Water speed-level: 0\nspeed <level>  (0=original, 1=faster, 2=fastest)\n"},
      {"speed 3", "Invalid speed-level (valid: 0-2)\n"},
      {"speed 1", "Water speed-level: 1\n"},
      {"source 0.005", "Invalid source-rate (valid: 0 = off, 0.01-1.0)\n"},
      {"source", "Water source rate: 0.250\nsource <rate>  (0.01-1.0 per nozzle cell and tick, 0 = off)\n"},
      {"heat 0.6", "Invalid heat-rate (valid: 0.001-0.5)\n"},
      {"heat 0.5", "Heat rate: 0.500\n"},
      {"plant x", "Invalid plant-rate (valid: 0.001-0.5)\n"},
      {"pump 5.01", "Invalid pump-rate (valid: 0.01-5)\n"},
      {"pump 5", "Pump rate: 5.000\n"},
      {"season 100", "Invalid season (valid: spring, summer, autumn, winter, 0-99)\n"},
      {"season 37.9", "Season: summer (37% of the year)\n"},
      {"time 24:00", "Invalid time (valid: hh:mm, morning, noon, evening, midnight)\n"},
      {"timelapse 0.5", "Invalid time-lapse (valid: 1-1000)\n"},
      {"timelapse 2.5", "Time-lapse: x2.5 (a day lasts 480.0 s at speed 0)\n"},
      {"animal", "animal <bird|fish|mouse|hare|deer|fox> <variant 0-5> <tx> <ty> [single|male|female]  |  animal remove "
                 "<tx> <ty>\n"},
      {"animal cat 0 1 1", "Could not place (kinds: bird, fish, mouse, hare (1 field hare, 2 rabbit), deer; not into "
                           "ground, in the air they fall; fox follows)\n"},
      {"animal remove 10 20", "Removed 0 animals\n"},
      {"info -1 -1", "no information\n"},
      {"info 1", "Unknown command: info 1\n"},
      {"info 300", "Unknown command: info 300\n"},
      {"probe 1 2", "Unknown command: probe 1 2\n"},
      {"probe 10 20 5", ""},
      {"probe 99999 0 5", ""},
      {"clear ca 5", "Invalid CA (valid: 0-1)\n"},
      {"probe -4 0 0", "max mass 0.0000 at 0/0 (tile 0/0)\n"},
      {"screenshot " + folder_.path() + "/shot.png", "Screenshot: " + folder_.path() + "/shot.png (next frame)\n"},
      {"history", ""},
  };
  for (const Reply& c : cases) EXPECT_EQ(run(c.line), c.reply) << c.line;

  const std::string info = run("info 3 4");
  EXPECT_EQ(info.rfind("Zelle: Wasser 0.0000, Chunk trocken\nWetter: ", 0), 0u) << info;
  EXPECT_EQ(info.substr(info.size() - 20), " °C Lufttemperatur\n") << info;
  EXPECT_EQ(run("stat").rfind("\nPixel-Offset:", 0), 0u);
  EXPECT_EQ(run("stat draw").rfind("Cell layer: ", 0), 0u);
  // Words read as 0. The reply tells the air temperature of the running world, so it is compared with
  // the replies just before and after it: the temperature changes at most once between them, or the
  // three are asked again.
  std::string before, words, after;
  for (int attempt = 0; attempt < 10; ++attempt) {
    before = run("info 0 0");
    words = run("info abc def");
    after = run("info 0 0");
    if (words == before || words == after) break;
  }
  EXPECT_TRUE(words == before || words == after) << words << before << after;
  EXPECT_EQ(run("sound 500").rfind("Water sound: on, volume 100%, loop ", 0), 0u);
  EXPECT_EQ(run("sound -5").rfind("Water sound: on, volume 0%, loop ", 0), 0u);
  EXPECT_EQ(run("sound 100").rfind("Water sound: on, volume 100%, loop ", 0), 0u);
  const std::string animals = run("animals immigration maybe");
  EXPECT_NE(animals.substr(0, animals.find('\n')).find(", immigration off, "), std::string::npos) << animals;
  const std::string plain = run("plain");
  EXPECT_TRUE(plain == "Plain\n" || plain.rfind("Plain: cannot load the plug-in 'plugins/plugin_plain.so': ", 0) == 0)
      << plain;
  EXPECT_EQ(plain.find('\n'), plain.size() - 1) << "one reply line";
  EXPECT_FALSE(run("dirt").empty());
  EXPECT_FALSE(run("temp").empty());
  EXPECT_EQ(console_->lastCommand("quit"), "Disconnecting from tarnvel. Bye!\n");

  // The program goes on after a connection ends.
  console_ = std::make_unique<ConsoleClient>(program_->port());
  ASSERT_TRUE(console_->connected());
  EXPECT_EQ(run("speed"), "Water speed-level: 1\nspeed <level>  (0=original, 1=faster, 2=fastest)\n");
}

TEST_F(CommandsOverTcp, StoneAndSpringsFromSetFieldFillWithBalancedWater) {
  buildBasin();
  const std::string report = reportWhen([](const std::string& r) { return ReportNumber(r, "In cells:") > 100.0; });
  EXPECT_GT(ReportNumber(report, "In cells:"), 100.0) << report;
  EXPECT_GT(ReportNumber(report, "Wet cells:"), 10.0);
  EXPECT_NEAR(ReportNumber(report, "Sum:"), 500000.0, 1e-3);
  EXPECT_LT(std::fabs(ExactUnexplained(report)), 1e-6) << ReportLine(report, "Unexplained:");
  EXPECT_EQ(run("probe -4 0 0").rfind("max mass ", 0), 0u);
  const std::string water = run("info " + std::to_string(15 * 8 + 3) + " " + std::to_string(59 * 8 + 7));
  EXPECT_EQ(water.rfind("Zelle: Wasser ", 0), 0u) << water;
  EXPECT_NE(water.find("Sauerstoff: "), std::string::npos) << water;
}

// A seed tile set on stone holds a lying seed: the water report counts it and the cell info names it.
TEST_F(CommandsOverTcp, ASeedTileFromSetFieldHoldsAPlantThatReportAndInfoShow) {
  place(42, 61, 23);
  place(42, 60, 2);
  const std::string report = reportWhen([](const std::string& r) {
    return ReportLine(r, "Plants:").find("(1 plants,") != std::string::npos;
  });
  EXPECT_NE(ReportLine(report, "Plants:").find("(1 plants, 0 dead wood"), std::string::npos) << report;
  const std::string info = run("info " + std::to_string(42 * 8 + 4) + " " + std::to_string(60 * 8 + 3));
  EXPECT_NE(info.find("Pflanze: "), std::string::npos) << info;
  EXPECT_NE(info.find(", Ebene noch offen, Wurzel bei Feld 42:60\n  Samen, wartet auf Wasser (Saat-Tile)\n"),
            std::string::npos)
      << info;
}

// The water a saved map holds: in the cells and still falling from the springs (the world keeps running,
// so drips land in the cells between two reports).
double HeldInTheWorld(const std::string& report) {
  return ReportNumber(report, "In cells:") + ReportNumber(report, "In the air:");
}

TEST_F(CommandsOverTcp, MapFilesRoundTripAWorldWithWater) {
  buildBasin();
  run("source 1");
  reportWhen([](const std::string& r) { return ReportNumber(r, "In cells:") > 200.0; });
  ASSERT_EQ(run("source 0"), "Water source rate: 0.000\n");
  const std::string path = folder_.path() + "/first.map";
  EXPECT_EQ(run("save " + path), "'" + path + "' saved\n");
  const double saved = HeldInTheWorld(run("stat water"));
  EXPECT_GT(saved, 200.0);
  EXPECT_EQ(run("maps").rfind("Current map: " + path + "\n", 0), 0u);

  EXPECT_EQ(run("clear all"), "Cleared the map, all water is back in the reservoir\n");
  EXPECT_EQ(HeldInTheWorld(run("stat water")), 0.0);
  EXPECT_EQ(run("load " + path), "'" + path + "' loaded\n");
  std::string report = run("stat water");
  EXPECT_NEAR(HeldInTheWorld(report), saved, 1e-3);
  EXPECT_LT(std::fabs(ExactUnexplained(report)), 1e-6) << ReportLine(report, "Unexplained:");
  EXPECT_EQ(run("info " + std::to_string(10 * 8) + " " + std::to_string(55 * 8)).rfind("Zelle: fest (Tile)\n", 0), 0u)
      << "the walls came back";

  EXPECT_EQ(run("clear ca 1"), "Clearing CA 1\n");
  EXPECT_EQ(run("reload"), "'" + path + "' reloaded\n");
  EXPECT_NEAR(HeldInTheWorld(run("stat water")), saved, 1e-3);

  const std::string copy = folder_.path() + "/copy.map";
  EXPECT_EQ(run("save " + copy), "'" + copy + "' saved\n");
  EXPECT_EQ(run("save"), "'" + copy + "' saved\n");
  EXPECT_TRUE(std::filesystem::is_regular_file(copy));
  EXPECT_EQ(run("load " + path), "'" + path + "' loaded\n");
  report = run("stat water");
  EXPECT_NEAR(HeldInTheWorld(report), saved, 1e-3);
  EXPECT_NEAR(ReportNumber(report, "Sum:"), 500000.0, 1e-3);
}

TEST_F(CommandsOverTcp, RatesAndClockSettingsShowInTheNextReport) {
  EXPECT_EQ(run("season summer"), "Season: summer\n");
  EXPECT_EQ(ReportLine(run("stat water"), "Season:").rfind("Season:        summer (25% of the year), year ", 0), 0u);
  EXPECT_EQ(run("time noon"), "Time: day 1, 12:00\n");
  EXPECT_EQ(ReportLine(run("stat water"), "Time:").rfind("Time:          day 1, 12:", 0), 0u);
  EXPECT_EQ(run("timelapse 2.5"), "Time-lapse: x2.5 (a day lasts 480.0 s at speed 0)\n");
  const std::string timeLine = ReportLine(run("stat water"), "Time:");
  EXPECT_EQ(timeLine.substr(timeLine.size() - 19), "  (time-lapse x2.5)") << timeLine;
  EXPECT_EQ(run("speed 2"), "Water speed-level: 2\n");
  // The tick line comes once the world has ticked twice, which a busy machine may not have done yet.
  const auto ticked = [](const std::string& report) { return !ReportLine(report, "Tick:").empty(); };
  EXPECT_TRUE(ticked(reportWhen(ticked)));

  // Springs add water only while the source rate is above 0.
  buildBasin();
  run("source 1");
  reportWhen([](const std::string& r) { return ReportNumber(r, "In cells:") > 50.0; });
  ASSERT_EQ(run("source 0"), "Water source rate: 0.000\n");
  // Only ticks begun after the command count: the clock, which each tick moves on by its time step,
  // shows two minutes more than just after it (a minute is 33 ticks here).
  const std::string first = reportAfterTime(1.5 * kUnitsPerMinute);
  const std::string later = reportAfterTime(500);
  const double stopped = ReportNumber(first, "In cells:");
  const double stillStopped = ReportNumber(later, "In cells:");
  EXPECT_NEAR(stillStopped, stopped, 1e-3) << ReportLine(first, "Time:") << " / " << ReportLine(later, "Time:") << "\n"
                                           << ReportLine(first, "In the air:") << " / " << ReportLine(later, "In the air:");
  ASSERT_EQ(run("source 0.5"), "Water source rate: 0.500\n");
  EXPECT_GT(ReportNumber(reportAfterTime(500), "In cells:"), stillStopped + 1.0);

  // A pump on the basin floor with a hose through the left wall: the rate caps what leaves the open end.
  ASSERT_EQ(run("pump 0.01"), "Pump rate: 0.010\n");
  place(11, 59, 29);
  place(10, 59, 30);  // beside the stone of the wall, on the next free layer
  place(9, 59, 30);
  const std::string capped = "Pumps:         1 (1 with open hose end), 0.010 per tick, ";
  std::string report = reportWhen([&](const std::string& r) { return ReportLine(r, "Pumps:").rfind(capped, 0) == 0; });
  EXPECT_EQ(ReportLine(report, "Pumps:").rfind(capped, 0), 0u) << report;
  ASSERT_EQ(run("pump 2"), "Pump rate: 2.000\n");
  report = reportWhen([](const std::string& r) {
    double perTick = 0;
    const std::string line = ReportLine(r, "Pumps:");
    return std::sscanf(line.c_str(), "Pumps:         1 (1 with open hose end), %lf per tick", &perTick) == 1 &&
           perTick > 0.1;
  });
  double perTick = 0;
  EXPECT_EQ(std::sscanf(ReportLine(report, "Pumps:").c_str(), "Pumps:         1 (1 with open hose end), %lf per tick",
                        &perTick),
            1);
  EXPECT_GT(perTick, 0.1) << report;
  EXPECT_LT(std::fabs(ExactUnexplained(report)), 1e-6) << ReportLine(report, "Unexplained:");
}

}  // namespace
}  // namespace tn::test
