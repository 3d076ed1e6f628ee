// Screenplays in the real program, headless: refused files, a passing run with its scene file, failing
// steps, the start gate held while a TCP client looks on, the test mode playing the tour, and the water
// shown right after a zoom.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "ConsoleClient.h"
#include "FileText.h"
#include "MapFolder.h"
#include "app/ProcessRun.h"
#include "RunningProgram.h"
#include "TestPaths.h"
#include "TextMatch.h"

namespace fs = std::filesystem;

namespace tn::test {
namespace {

constexpr int kShortRunSeconds = 120;
constexpr int kTourSeconds = 280;

// A fresh folder with a copy of the default map as world.map, removed at the end.
struct ScreenplayFolder : MapFolder {
  ScreenplayFolder() : MapFolder("tn-screenplay") {}
};

std::string Fixture(const std::string& name) { return SourceDir() + "/tests/e2e/screenplays/" + name; }

// The map file's bytes, or a marker when there is none.
std::string MapBytes(const std::string& path) {
  std::error_code error;
  return fs::exists(path, error) ? ReadFileText(path) : "<no map>";
}

}  // namespace

struct RefusedScreenplay {
  std::string text;
  std::string message;
};
void PrintTo(const RefusedScreenplay& c, std::ostream* out) { *out << c.message; }

class ScreenplayRefusedE2E : public ::testing::TestWithParam<RefusedScreenplay> {};

TEST_P(ScreenplayRefusedE2E, EndsWithStatusTwoAndTheLineBeforeAnyWindow) {
  ScreenplayFolder folder;
  const std::string screenplay = folder.write("bad.demo", GetParam().text);
  ProcessResult result = RunProcess(TN_EXECUTABLE,
                                    {"--window-size", "1024x768", "--load", folder.map(), "--demo", screenplay},
                                    {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}}, "", kShortRunSeconds);
  EXPECT_EQ(result.status, 2);
  EXPECT_TRUE(Contains(result.err, GetParam().message + "\n")) << result.err;
  // Nothing ran: no map was read, no console listened.
  EXPECT_FALSE(Contains(result.out + result.err, "TCP console")) << result.out;
  EXPECT_FALSE(Contains(result.out + result.err, "Map '")) << result.out;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScreenplayRefusedE2E,
    ::testing::Values(RefusedScreenplay{"scene \"offen\nfinish\n", "Zeile 1: Anführungszeichen nicht geschlossen"},
                      RefusedScreenplay{"# Anfang\nwait 1\nspringen\n", "Zeile 3: unbekannter Befehl springen"},
                      RefusedScreenplay{"tool\n", "Zeile 1: falsche Anzahl Argumente für tool"},
                      RefusedScreenplay{"\nmove 1\n", "Zeile 2: falsche Anzahl Argumente für move"},
                      RefusedScreenplay{"wait 2s\n", "Zeile 1: ungültige Zeit"},
                      RefusedScreenplay{"camera 1.5 2\n", "Zeile 1: ungültige Koordinate"},
                      RefusedScreenplay{"mouse_speed 0\n", "Zeile 1: ungültige Geschwindigkeit"},
                      RefusedScreenplay{"click links\n", "Zeile 1: unbekannte Maustaste links"},
                      RefusedScreenplay{"wheel x\n", "Zeile 1: ungültige Schrittzahl"},
                      RefusedScreenplay{"key Ctrl+s\n", "Zeile 1: unbekannte Taste Ctrl+s"},
                      RefusedScreenplay{"type \"0123456789012345678901234567890123\"\n", "Zeile 1: Text zu lang"},
                      RefusedScreenplay{"wait 1\r\nzoom -5\r\n", "Zeile 2: ungültiger Zoom"}));

TEST(ScreenplayE2E, AnUnreadableScreenplayIsNamed) {
  ScreenplayFolder folder;
  const std::string missing = folder.path("fehlt.demo");
  ProcessResult result = RunProcess(TN_EXECUTABLE, {"--window-size", "1024x768", "--load", folder.map(), "--demo", missing},
                                    {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}}, "", kShortRunSeconds);
  EXPECT_EQ(result.status, 2);
  EXPECT_TRUE(Contains(result.err, "Drehbuch nicht lesbar: " + missing + "\n")) << result.err;
}

TEST(ScreenplayE2E, APassingScreenplayEndsTheTestModeWithStatusZeroAndLogsItsScenes) {
  ScreenplayFolder folder;
  const std::string before = MapBytes(folder.map());
  RunningProgram program(folder.map(), {.arguments = {"--testmode", "--demo", Fixture("passing.demo")},
                                        .environment = {{"GUI_DEMO_SCENES", folder.path("scenes.txt")}}});
  EXPECT_EQ(program.waitForExit(kShortRunSeconds), std::optional<int>(0)) << program.output();
  const std::string output = program.output();
  EXPECT_TRUE(Contains(output, "Test mode: screenplay " + Fixture("passing.demo"))) << output;
  EXPECT_TRUE(Contains(output, "Demo-Szene: Anfang")) << output;
  EXPECT_TRUE(Contains(output, "Test mode: passed")) << output;
  const std::string scenes = ReadFileText(folder.path("scenes.txt"));
  std::smatch match;
  ASSERT_TRUE(std::regex_match(scenes, match, std::regex("0\tAnfang\n([0-9]+)\tZweite Szene\n"))) << scenes;
  // The glides and waits between the two scenes last about 1.3 s.
  EXPECT_GE(std::stoul(match[1]), 1000u);
  // A screenplay run never saves the map.
  EXPECT_EQ(MapBytes(folder.map()), before);
}

struct FailingStep {
  std::vector<std::string> mode;
  std::string line;
  std::string message;
};
void PrintTo(const FailingStep& c, std::ostream* out) { *out << (c.mode.empty() ? "" : "testmode: ") << c.line; }

class ScreenplayFailsE2E : public ::testing::TestWithParam<FailingStep> {};

TEST_P(ScreenplayFailsE2E, EndsWithStatusOneAndNamesTheStep) {
  ScreenplayFolder folder;
  std::vector<std::string> arguments = GetParam().mode;
  arguments.insert(arguments.end(), {"--demo", folder.write("fails.demo", "scene Vorher\n" + GetParam().line + "\nfinish\n")});
  RunningProgram program(folder.map(), {.arguments = arguments});
  EXPECT_EQ(program.waitForExit(kShortRunSeconds), std::optional<int>(1)) << program.output();
  EXPECT_TRUE(Contains(program.output(), "Demo-Fehler in Zeile 2: " + GetParam().message)) << program.output();
  EXPECT_FALSE(Contains(program.output(), "Test mode: passed"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScreenplayFailsE2E,
    ::testing::Values(
        FailingStep{{"--testmode"}, "move 1024 0", "Ziel 1024,0 liegt außerhalb des Fensters"},
        FailingStep{{}, "move 1024 0", "Ziel 1024,0 liegt außerhalb des Fensters"},
        FailingStep{{"--testmode"}, "cmd \"speed 7\"", "Konsolenbefehl \"speed 7\": Invalid speed-level (valid: 0-2)"},
        FailingStep{{"--testmode"}, "cmd \"set console 101\"", "Konsolenbefehl \"set console 101\": value too high"},
        FailingStep{{"--testmode"}, "cmd nosuchcommand", "Konsolenbefehl \"nosuchcommand\": Unknown command: nosuchcommand"},
        // The debug library is out of reach of a screenplay's Lua too: the line fails instead of freezing.
        FailingStep{{"--testmode"}, "cmd \"require('debug').sethook() while true do end\"",
                    "Konsolenbefehl \"require('debug').sethook() while true do end\": Unknown command: "
                    "require('debug').sethook() while true do end"},
        // A looping message handler runs under the line's budget: the step fails, the screenplay ends.
        FailingStep{{"--testmode"}, "cmd \"xpcall(function() error('a') end, function() while true do end end)\"",
                    "Konsolenbefehl \"xpcall(function() error('a') end, function() while true do end end)\": Unknown "
                    "command: xpcall(function() error('a') end, function() while true do end end)"},
        FailingStep{{"--testmode"}, "move_tool Erde", "kein Eintrag \"Erde\" in der Werkzeugleiste"}));

// How a test mode ends: played to the end (finish, steps that run out, a command that ends the program)
// passes with 0, a failed step gives 1, a screenplay that cannot be read or has a bad line 2. Every row
// ends by itself within its limit.
struct TestModeEnd {
  std::string label;
  std::vector<std::string> arguments;  // "<file>" stands for the screenplay written from text
  std::string text;
  int status;
  std::vector<std::string> lines = {};     // lines the output must hold
  std::vector<std::string> noLines = {};   // lines it must not hold
};
void PrintTo(const TestModeEnd& c, std::ostream* out) { *out << c.label; }

const char* const kNoFinish = "Demo: Das Drehbuch endete ohne finish";
const char* const kPassed = "Test mode: passed";

class TestModeEndsE2E : public ::testing::TestWithParam<TestModeEnd> {};

TEST_P(TestModeEndsE2E, EndsWithItsStatusInsteadOfRunningOn) {
  ScreenplayFolder folder;
  const std::string file = folder.write("play.demo", GetParam().text);
  std::vector<std::string> arguments = {"--window-size", "1024x768", "--load", folder.map(), "--testmode"};
  for (const std::string& argument : GetParam().arguments) {
    arguments.push_back(argument == "<file>" ? file : argument == "<folder>" ? folder.dir() : argument);
  }
  ProcessResult result = RunProcess(TN_EXECUTABLE, arguments,
                                    {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}, {"TN_PORT", std::to_string(FreePort())}},
                                    "", kShortRunSeconds);
  EXPECT_EQ(result.status, GetParam().status) << result.out << result.err;
  for (const std::string& line : GetParam().lines) EXPECT_TRUE(Contains(result.out + result.err, line)) << line << "\n" << result.err;
  for (const std::string& line : GetParam().noLines) EXPECT_FALSE(Contains(result.out + result.err, line)) << line << "\n" << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, TestModeEndsE2E,
    ::testing::Values(
        TestModeEnd{"finish", {"--demo", "<file>"}, "scene Eins\nfinish\nwait 9\n", 0, {kPassed}, {kNoFinish}},
        TestModeEnd{"steps run out", {"--demo", "<file>"}, "scene Eins\nwait 0.1\n", 0, {kNoFinish, kPassed}},
        TestModeEnd{"empty", {"--demo", "<file>"}, "", 0, {kNoFinish, kPassed}},
        TestModeEnd{"comments only", {"--demo", "<file>"}, "# nichts\n# zu tun\n", 0, {kNoFinish, kPassed}},
        TestModeEnd{"cmd shutdown", {"--demo", "<file>"}, "cmd shutdown\nwait 9\n", 0, {kPassed}, {kNoFinish}},
        TestModeEnd{"os.exit", {"--demo", "<file>"}, "cmd \"os.exit()\"\nwait 9\n", 0, {kPassed}, {kNoFinish}},
        TestModeEnd{"failed step", {"--demo", "<file>"}, "cmd nosuchcommand\nfinish\n", 1,
                    {"Demo-Fehler in Zeile 1: Konsolenbefehl \"nosuchcommand\": Unknown command: nosuchcommand"}, {kPassed}},
        TestModeEnd{"bad line", {"--demo", "<file>"}, "scene Eins\nspringen\n", 2, {"Zeile 2: unbekannter Befehl springen"}, {kPassed}},
        TestModeEnd{"folder", {"--demo", "<folder>"}, "", 2, {}, {kPassed}},
        TestModeEnd{"dev zero", {"--demo", "/dev/zero"}, "", 2, {}, {kPassed}}));

// An empty --demo names no screenplay: the test mode runs without one until the program is ended, and
// then it was not played to the end.
TEST(ScreenplayE2E, AnEmptyScreenplayNameInTestModeRunsWithoutOneAndEndsWithOne) {
  ScreenplayFolder folder;
  RunningProgram program(folder.map(), {.arguments = {"--testmode", "--demo", ""}});
  ConsoleClient console(program.port());
  ASSERT_TRUE(console.connected()) << program.output();
  EXPECT_EQ(console.lastCommand("shutdown"), "Tarnvel shutdown. Bye!\n");
  EXPECT_EQ(program.waitForExit(kShortRunSeconds), std::optional<int>(1)) << program.output();
  EXPECT_TRUE(Contains(program.output(), "Test mode: screenplay not played to the end")) << program.output();
}

// A byte-order mark is part of the first word, which then names no step: a bad line, status 2.
TEST(ScreenplayE2E, AByteOrderMarkMakesTheFirstLineABadLine) {
  ScreenplayFolder folder;
  RunningProgram program(folder.map(),
                         {.arguments = {"--testmode", "--demo", folder.write("bom.demo", "\xEF\xBB\xBFscene Anfang\nfinish\n")}});
  EXPECT_EQ(program.waitForExit(kShortRunSeconds), std::optional<int>(2)) << program.output();
  EXPECT_TRUE(Contains(program.output(), "Zeile 1: ")) << program.output();
}

TEST(ScreenplayE2E, TheStartGateHoldsTheScreenplayWhileATcpClientLooksOn) {
  ScreenplayFolder folder;
  const std::string gate = folder.write("gate", "");
  const std::string scenes = folder.path("scenes.txt");
  RunningProgram program(folder.map(), {.arguments = {"--testmode", "--demo", Fixture("gate.demo")},
                                        .environment = {{"GUI_DEMO_START_GATE", gate}, {"GUI_DEMO_SCENES", scenes}}});
  ConsoleClient console(program.port());
  ASSERT_TRUE(console.connected()) << program.output();
  // Held: the program answers, the screenplay has neither started (no scene file) nor run its command.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(console.command("speed"), "Water speed-level: 0\nspeed <level>  (0=original, 1=faster, 2=fastest)\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  EXPECT_FALSE(fs::exists(scenes));
  EXPECT_FALSE(program.waitForExit(0).has_value());

  fs::remove(gate);
  std::string reply;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  do {
    reply = console.command("speed");
    if (Contains(reply, "Water speed-level: 2")) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < deadline);
  EXPECT_TRUE(Contains(reply, "Water speed-level: 2\n")) << reply;
  EXPECT_EQ(ReadFileText(scenes), "0\tLos\n");
  EXPECT_EQ(program.waitForExit(kShortRunSeconds), std::optional<int>(0)) << program.output();
  EXPECT_TRUE(Contains(program.output(), "Test mode: passed")) << program.output();
}

TEST(ScreenplayE2E, TheTestModePlaysTheTourToTheEnd) {
  ScreenplayFolder folder;
  const std::string before = MapBytes(folder.map());
  RunningProgram program(folder.map(), {.arguments = {"--testmode"}});
  EXPECT_EQ(program.waitForExit(kTourSeconds), std::optional<int>(0)) << program.output();
  const std::string output = program.output();
  EXPECT_TRUE(Contains(output, "Test mode: screenplay " + RuntimeDir() + "/demo/rundgang.demo")) << output;
  // Every scene was reached, in the tour's order: the water, then the sky, the year, the plug-in, the
  // animals and the map dialog.
  size_t from = 0;
  for (const char* scene : {"Willkommen bei Tarnvel", "Ein neues Becken auf dem Hügel", "Die Sonne verdunstet Wasser aus dem See",
                            "Wolken ziehen mit dem Wind und regnen ab", "Im Herbst färbt sich das Laub", "Im Winter fällt Schnee",
                            "Stilles Wasser friert zu", "Nach dem Regen malt das Plug-in einen Regenbogen",
                            "Das Info-Werkzeug zeigt, wer hier lebt", "Karten speichern und laden",
                            "Das war der Rundgang – viel Spaß mit Tarnvel!"}) {
    const size_t at = output.find("Demo-Szene: " + std::string(scene) + "\n", from);
    EXPECT_NE(at, std::string::npos) << scene << "\n" << output;
    if (at != std::string::npos) from = at;
  }
  EXPECT_TRUE(Contains(output, "Test mode: passed")) << output;
  EXPECT_FALSE(Contains(output, "Demo-Fehler")) << output;
  EXPECT_EQ(MapBytes(folder.map()), before);
}

}  // namespace tn::test

namespace tn::test {
namespace {
// The RGB pixels of a picture file; empty when it cannot be read.
std::vector<uint8_t> PicturePixels(const std::string& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return {};
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(loaded);
  if (!rgb) return {};
  std::vector<uint8_t> pixels;
  for (int y = 0; y < rgb->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(rgb->pixels) + y * rgb->pitch;
    pixels.insert(pixels.end(), row, row + 3 * rgb->w);
  }
  SDL_FreeSurface(rgb);
  return pixels;
}
}  // namespace

// With the water held, the first frame after a zoom shows the same water as a frame a second later:
// never the last picture of the old view, shifted or cut off. The plants' pictures for 50 % are built
// by their own thread; a first visit to that zoom lets them all be there when the test looks.
TEST(ScreenplayE2E, AScreenshotRightAfterAZoomShowsTheWaterOfTheNewView) {
  ScreenplayFolder folder;
  const std::string first = folder.path("first.png"), later = folder.path("later.png");
  const std::string screenplay = folder.write(
      "zoom.demo", "key Pause\nwait 1\nzoom 50\nwait 2\nzoom 100\nwait 1\nzoom 50\ncmd \"screenshot " + first + "\"\nwait 1\ncmd \"screenshot " + later +
                       "\"\nwait 0.5\nfinish\n");
  ProcessResult result = RunProcess(TN_EXECUTABLE,
                                    {"--window-size", "1024x768", "--load", folder.map(), "--demo", screenplay},
                                    {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}}, "", kShortRunSeconds);
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<uint8_t> atOnce = PicturePixels(first), afterASecond = PicturePixels(later);
  ASSERT_EQ(atOnce.size(), size_t(1024 * 768 * 3));
  // Only the hose's flow dots (150, 205, 255) move while the water is held.
  int differing = 0;
  for (size_t i = 0; i < atOnce.size(); i += 3) {
    auto isFlowDot = [](const uint8_t* p) { return p[0] == 150 && p[1] == 205 && p[2] == 255; };
    if (std::equal(&atOnce[i], &atOnce[i] + 3, &afterASecond[i]) || isFlowDot(&atOnce[i]) || isFlowDot(&afterASecond[i]))
      continue;
    ++differing;
  }
  EXPECT_EQ(differing, 0);
  // The lake (tiles 26 to 43, rows 30 to 36) lies at window (208..352, 240..296) at 50 %: it holds water.
  int watery = 0;
  for (int y = 248; y < 288; ++y)
    for (int x = 220; x < 340; ++x) {
      const uint8_t* p = &atOnce[(size_t(y) * 1024 + size_t(x)) * 3];
      watery += p[2] > p[0] + 40 ? 1 : 0;
    }
  EXPECT_GT(watery, 120 * 40 / 2);
}
}  // namespace tn::test
