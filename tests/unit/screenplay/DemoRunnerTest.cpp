// Playing screenplays against a host without a window: start, timing, events, moves, camera, console, end.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "screenplay/DemoRunner.h"
#include "FakeDemoHost.h"
#include "FileText.h"
#include "LogCapture.h"
#include "ScopedEnv.h"
#include "TestPaths.h"
#include "engine/EngineGlobals.h"

namespace fs = std::filesystem;

namespace {
// Plays screenplays on a DemoRunner with a fake host, so that step timing, queued SDL events and
// host calls are checked without a window. A test parses its text with play(), then calls update()
// with made-up millisecond stamps and takes the events in between. The first update starts the
// clock. A step that queues events holds back the next one until the queue is empty, which is why
// frame() takes first and updates second. The host record belongs to the fixture, so a test can
// change the host's answers between two runners.
class DemoRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_windowWidth = 1024;
    g_windowHeight = 768;
  }
  // The window size is global and DefaultMoveDuration changes it. Tests here count on 1024x768
  // with the cursor starting at 512,384, so it is put back.
  void TearDown() override {
    g_windowWidth = 1024;
    g_windowHeight = 768;
  }

  // A runner on the record with the screenplay parsed; the environment is read as it is now.
  std::unique_ptr<DemoRunner> play(const std::string& text) {
    // The runner owns the fake host, but the host works on the fixture's record through its
    // address, so a runner must not outlive the fixture.
    auto runner = std::make_unique<DemoRunner>(std::make_unique<FakeDemoHost>(&host));
    // ASSERT_TRUE can't be used in a function that returns a value, so a parse error is only noted
    // here and the runner is returned all the same.
    EXPECT_TRUE(runner->parse(text)) << runner->errorText;
    return runner;
  }
  std::vector<SDL_Event> take(DemoRunner& runner) {
    std::vector<SDL_Event> events;
    SDL_Event event;
    while (runner.pollEvent(&event)) events.push_back(event);
    return events;
  }
  // One frame as the frame loop makes it: the queued events are taken, then the runner advances.
  void frame(DemoRunner& runner, uint32_t nowMs) {
    take(runner);
    runner.update(nowMs);
  }

  FakeDemoHost::Record host;
  // These members are in place before a test body runs, because the runner reads the environment
  // when play() builds it. A test that needs one of the variables sets its own ScopedEnv ahead of
  // play().
  tn::test::ScopedEnv noTrace{"GUI_DEMO_TRACE", nullptr};
  tn::test::ScopedEnv noScenes{"GUI_DEMO_SCENES", nullptr};
  tn::test::ScopedEnv noGate{"GUI_DEMO_START_GATE", nullptr};
  tn::test::ScopedEnv noWindowId{"GUI_DEMO_WINDOW_ID_FILE", nullptr};
};
}  // namespace

TEST_F(DemoRunnerTest, TheFirstUpdateStartsWithTheCursorInTheMiddle) {
  auto runner = play("wait 5");
  EXPECT_EQ(runner->state, DemoState::Waiting);
  runner->update(1000);
  EXPECT_EQ(runner->state, DemoState::Running);
  EXPECT_EQ(runner->cursor.x, 512.0f);
  EXPECT_EQ(runner->cursor.y, 384.0f);
  EXPECT_FALSE(host.cursorShown);
}

TEST_F(DemoRunnerTest, TheStartGateHoldsTheScreenplayUntilItsFileIsGone) {
  const fs::path dir = tn::test::MakeTempDir("tn-gate");
  const fs::path gate = dir / "gate";
  std::ofstream(gate) << "wait";
  tn::test::ScopedEnv gateEnv("GUI_DEMO_START_GATE", gate.c_str());
  auto runner = play("finish");
  for (uint32_t t = 0; t < 5; ++t) runner->update(t * 16);
  EXPECT_EQ(runner->state, DemoState::Waiting);
  fs::remove(gate);
  // One update after the file has gone is enough to start the screenplay and play its finish step.
  runner->update(100);
  EXPECT_EQ(runner->state, DemoState::PlayedToEnd);
  EXPECT_TRUE(runner->quitRequested);
  fs::remove_all(dir);
}

TEST_F(DemoRunnerTest, StepsWithoutEventsRunInOneFrameAndAnEndWithoutFinishKeepsTheProgram) {
  host.replies["speed 1"] = "Water speed-level: 1";
  auto runner = play("scene Anfang\nmouse_speed 100\ncmd \"speed 1\"\nwait 0\nmove 10 10 0\nwait 0");
  runner->update(0);
  EXPECT_EQ(runner->mouseSpeed, 100.0);
  EXPECT_EQ(host.commands, std::vector<std::string>{"speed 1"});
  // The zero-length move completed and queued its motion; the next step waits for it to be taken.
  EXPECT_EQ(runner->stepIndex(), 5u);
  EXPECT_EQ(runner->queuedEvents(), 1u);
  EXPECT_EQ(runner->state, DemoState::Running);
  // Taking the motion frees the last wait. Then the steps have run out, and without a finish the
  // program goes on and the real cursor comes back.
  frame(*runner, 16);
  EXPECT_EQ(runner->state, DemoState::PlayedToEnd);
  EXPECT_FALSE(runner->quitRequested);
  EXPECT_TRUE(host.cursorShown);
}

// In test mode nobody takes over: steps that run out end the program, played to the end, and the log
// says that the screenplay had no finish. A finish step ends it without that line.
TEST_F(DemoRunnerTest, InTestModeStepsThatRunOutEndTheProgramPlayedToTheEnd) {
  struct Case {
    const char* text;
    // Whether the log has to contain the line about the absent finish. The empty screenplay counts
    // as one without finish too.
    bool noFinishLine;
  } cases[] = {{"scene Eins\nwait 0", true}, {"", true}, {"wait 0\nfinish", false}};
  for (const Case& c : cases) {
    // A new capture for each case keeps the line logged by one case from being found in the next.
    LogCapture log;
    auto runner = play(c.text);
    runner->quitWhenDone = true;
    runner->update(0);
    EXPECT_EQ(runner->state, DemoState::PlayedToEnd) << c.text;
    EXPECT_TRUE(runner->quitRequested) << c.text;
    EXPECT_EQ(log.contains("Demo: Das Drehbuch endete ohne finish"), c.noFinishLine) << c.text;
  }
}

TEST_F(DemoRunnerTest, FinishEndsTheProgramAndReleasesHeldButtons) {
  auto runner = play("mouse_down right\nfinish\nwait 9");
  runner->update(0);
  // Button n is bit n - 1 as in SDL's button mask, so the right button, number 3, is 1 << 2 = 4.
  EXPECT_EQ(runner->heldButtons, 4u);
  // This takes the press, which lets the finish step run. Finish releases the button by queueing
  // the release checked below, and the wait 9 behind it is never played.
  frame(*runner, 16);
  EXPECT_EQ(runner->state, DemoState::PlayedToEnd);
  EXPECT_TRUE(runner->quitRequested);
  EXPECT_EQ(runner->heldButtons, 0u);
  // Events queued before the end are still delivered.
  std::vector<SDL_Event> events = take(*runner);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, uint32_t(SDL_MOUSEBUTTONUP));
  EXPECT_EQ(events[0].button.button, 3);
}

TEST_F(DemoRunnerTest, AKeyQueuesPressAndReleaseAndTheNextStepWaitsForBoth) {
  // The key map behind the scan codes exists once the video system runs (the dummy driver here).
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  auto runner = play("key ctrl+s\nwait 0");
  runner->update(0);
  EXPECT_EQ(runner->stepIndex(), 1u);
  // Nothing was taken since the last update, so time alone must not move the step index on.
  runner->update(16);
  EXPECT_EQ(runner->stepIndex(), 1u);
  std::vector<SDL_Event> events = take(*runner);
  // Ctrl shows only as the modifier of the two S events and has no key events of its own.
  ASSERT_EQ(events.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(events[i].type, uint32_t(i == 0 ? SDL_KEYDOWN : SDL_KEYUP));
    EXPECT_EQ(events[i].key.windowID, 7u);
    EXPECT_EQ(events[i].key.state, i == 0 ? SDL_PRESSED : SDL_RELEASED);
    EXPECT_EQ(events[i].key.repeat, 0);
    EXPECT_EQ(events[i].key.keysym.sym, SDLK_s);
    EXPECT_EQ(events[i].key.keysym.scancode, SDL_SCANCODE_S);
    EXPECT_EQ(events[i].key.keysym.mod, KMOD_LCTRL);
  }
  runner->update(32);
  EXPECT_EQ(runner->state, DemoState::PlayedToEnd);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(DemoRunnerTest, WheelAndTextEvents) {
  auto runner = play("wheel -3\ntype \"Größe 5\"");
  runner->update(0);
  std::vector<SDL_Event> events = take(*runner);
  // The type step could not run in the first update, because the wheel event was still in the
  // queue. Both events therefore need an update and a take each.
  runner->update(16);
  std::vector<SDL_Event> more = take(*runner);
  events.insert(events.end(), more.begin(), more.end());
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].type, uint32_t(SDL_MOUSEWHEEL));
  EXPECT_EQ(events[0].wheel.x, 0);
  EXPECT_EQ(events[0].wheel.y, -3);
  EXPECT_EQ(events[0].wheel.direction, uint32_t(SDL_MOUSEWHEEL_NORMAL));
  EXPECT_EQ(events[0].wheel.mouseX, 512);
  EXPECT_EQ(events[0].wheel.mouseY, 384);
  EXPECT_EQ(events[1].type, uint32_t(SDL_TEXTINPUT));
  // The text travels as UTF-8, where ö and ß take two bytes each: 9 bytes in all, which fit into
  // one SDL text event.
  EXPECT_STREQ(events[1].text.text, "Größe 5");
  EXPECT_EQ(events[1].text.windowID, 7u);
}

TEST_F(DemoRunnerTest, ALateFrameAdvancesAQuarterSecondOnly) {
  auto runner = play("wait 1");
  runner->update(0);
  // Each gap of 2 s counts as 0.25 s. Three of them make 0.75 s, short of the wait of 1 s, and the
  // fourth at 8000 reaches it.
  for (uint32_t t : {2000u, 4000u, 6000u}) {
    runner->update(t);
    EXPECT_EQ(runner->state, DemoState::Running) << t;
  }
  runner->update(8000);
  EXPECT_EQ(runner->state, DemoState::PlayedToEnd);
}

TEST_F(DemoRunnerTest, AClickHoldsItsButtonForTheHoldTimeDividedByTheSpeed) {
  auto runner = play("click");
  runner->speedFactor = 2.0;  // 0.06 s
  runner->update(0);
  std::vector<SDL_Event> down = take(*runner);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(down[0].type, uint32_t(SDL_MOUSEBUTTONDOWN));
  EXPECT_EQ(down[0].button.button, 1);
  EXPECT_EQ(down[0].button.state, SDL_PRESSED);
  EXPECT_EQ(down[0].button.clicks, 1);
  EXPECT_EQ(down[0].button.x, 512);
  EXPECT_EQ(down[0].button.y, 384);
  EXPECT_EQ(runner->heldButtons, 1u);
  EXPECT_DOUBLE_EQ(runner->clickFlash, 0.35);
  // At speed 2, 50 ms are 0.1 s of the hold time of 0.12 s, so the button is still down. At 70 ms
  // it is 0.14 s and the release is due.
  runner->update(50);
  EXPECT_EQ(runner->queuedEvents(), 0u);
  // The flash fades in real time, whatever the speed factor.
  EXPECT_NEAR(runner->clickFlash, 0.30, 1e-9);
  runner->update(70);
  std::vector<SDL_Event> up = take(*runner);
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0].type, uint32_t(SDL_MOUSEBUTTONUP));
  EXPECT_EQ(up[0].button.state, SDL_RELEASED);
  EXPECT_EQ(runner->heldButtons, 0u);
}

struct MoveTiming {
  int windowWidth, windowHeight;
  // Has to begin with "move " and aim at half the window height, because the test reads only x
  // from it.
  std::string line;
  double speedFactor;
  uint32_t lastMsBefore;  // the last 100 ms frame that is still on the way
};
// GoogleTest finds this overload through the namespace of MoveTiming and prints the line instead
// of raw bytes when a case fails.
void PrintTo(const MoveTiming& c, std::ostream* out) { *out << c.line << " at speed " << c.speedFactor; }

class DefaultMoveDuration : public DemoRunnerTest, public ::testing::WithParamInterface<MoveTiming> {};

TEST_P(DefaultMoveDuration, TheCursorArrivesAfterTheDuration) {
  const MoveTiming& c = GetParam();
  g_windowWidth = c.windowWidth;
  g_windowHeight = c.windowHeight;
  auto runner = play(c.line + "\nwait 10");
  runner->speedFactor = c.speedFactor;
  runner->update(0);
  // substr(5) skips "move " and stoi stops at the next blank. The y is not read but taken as the
  // middle of the window, so the moves in the table are purely horizontal.
  const DemoPoint target{float(std::stoi(c.line.substr(5))), float(c.windowHeight / 2)};
  // Frames of 100 ms stay below the quarter second that a single frame may advance, so the stamps
  // and the played time agree.
  for (uint32_t t = 100; t <= c.lastMsBefore; t += 100) {
    runner->update(t);
    EXPECT_EQ(runner->stepIndex(), 0u) << t;
    EXPECT_NE(runner->cursor.x, target.x) << t;
  }
  runner->update(c.lastMsBefore + 100);
  EXPECT_EQ(runner->stepIndex(), 1u);
  EXPECT_EQ(runner->cursor.x, target.x);
  EXPECT_EQ(runner->cursor.y, target.y);
}

// Without a given duration the table fits distance / 500 seconds, held between 0.5 and 2.0: 600 px
// take 1.2 s, 100 px would take 0.2 s and get 0.5 s, 2000 px would take 4 s and get 2.0 s. The
// speed factor divides default and given durations alike.
INSTANTIATE_TEST_SUITE_P(Table, DefaultMoveDuration,
                         ::testing::Values(MoveTiming{1024, 768, "move 612 384", 1.0, 400},     // 100 px: 0.5 s
                                           MoveTiming{1024, 768, "move 20 384", 1.0, 900},      // 492 px: 0.984 s
                                           MoveTiming{1024, 768, "move 1000 384", 2.0, 400},    // 488 px: 0.976 s / 2
                                           MoveTiming{1400, 768, "move 1300 384", 1.0, 1100},   // 600 px: 1.2 s
                                           MoveTiming{4000, 3000, "move 0 1500", 1.0, 1900},    // 2000 px: 2.0 s
                                           MoveTiming{1024, 768, "move 700 384 0.3", 1.0, 200}, // given 0.3 s
                                           MoveTiming{1024, 768, "move 100 384 0.8", 4.0, 100}  // 0.2 s
                                           ));

TEST_F(DemoRunnerTest, AGlideQueuesOneMotionUnlessAButtonIsHeld) {
  auto runner = play("move 612 384 1");
  runner->update(0);
  runner->update(100);
  runner->update(200);
  std::vector<SDL_Event> events = take(*runner);
  // Two updates leave a single motion in the queue, and it carries the latest position, so a slow
  // reader doesn't have to work through outdated ones.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, uint32_t(SDL_MOUSEMOTION));
  EXPECT_EQ(events[0].motion.x, int(std::lround(runner->cursor.x)));
  EXPECT_EQ(events[0].motion.state, 0u);
  EXPECT_EQ(events[0].motion.windowID, 7u);

  auto painting = play("mouse_down\nmove 612 384 1");
  painting->update(0);
  // Takes the button press; until then the move step would not begin.
  take(*painting);
  for (uint32_t t = 16; t <= 64; t += 16) painting->update(t);
  events = take(*painting);
  ASSERT_GE(events.size(), 3u);
  int x = 512;
  for (const SDL_Event& event : events) {
    EXPECT_EQ(event.type, uint32_t(SDL_MOUSEMOTION));
    EXPECT_EQ(event.motion.state, 1u);
    // Each xrel counts from the event before, starting at the middle of the window, so the kept
    // motions join up to one unbroken stroke.
    EXPECT_EQ(event.motion.xrel, event.motion.x - x);
    x = event.motion.x;
  }
}

struct FailureCase {
  std::string line;
  // The message without the "Zeile 2: " in front, which the test adds.
  std::string error;
};
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.line; }

class PlayFailure : public DemoRunnerTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PlayFailure, FailsWithTheStepLineAndEndsTheProgram) {
  // A tile centre lands at zoom x (16 x tile + 8 - view). Tile 10,10 gives 2 x (168 - 100) = 136
  // and 2 x (168 - 50) = 236, inside the toolbar area. Tile 2,2 gives x = 2 x (40 - 100) = -120,
  // left of the window.
  host.viewX = 100;
  host.viewY = 50;
  host.zoom = 2.0;
  host.toolbarArea = {0, 0, 140, 300};
  host.speedButton = {200, 0, 40, 20};
  host.minimapShown = true;
  host.minimap = {764, 10, 250, 73};
  host.tools = {{"Boden", {0, 40, 110, 22}}};
  // These answers alone make the commands fail; no failing result is set for them. Only the first
  // line of an answer goes into the message, as "speed 3" shows.
  host.replies = {{"bad", "Unknown command: bad"},
                  {"load x", "Map 'data/maps/x.map' not found (see 'maps')"},
                  {"speed 3", "Invalid speed-level (valid: 0-2)\nsecond line"},
                  {"save /x", "Can't save '/x'"},
                  {"animal cat 0 1 1", "Could not place (kinds: bird, fish)"},
                  {"set console 101", "value too high"},
                  {"set console 0", "value too low"},
                  {"set field 1 2 3 4 5 6 7", "Missing parameter for field-command"},
                  {"screenshot /x", "Cannot write /x"}};
  LogCapture log;
  auto runner = play("wait 0\n" + GetParam().line);
  runner->update(0);
  EXPECT_EQ(runner->state, DemoState::Failed);
  EXPECT_TRUE(runner->quitRequested);
  EXPECT_EQ(runner->errorText, "Zeile 2: " + GetParam().error);
  EXPECT_TRUE(log.contains("Demo-Fehler in Zeile 2: " + GetParam().error));
  EXPECT_TRUE(host.cursorShown);
}

// Targets run from 0 to 1023 and from 0 to 767, so 1024 and 768 are the first values outside.
// Three moves go to places that lie in the window but are covered by the toolbar, the speed button
// and the minimap.
INSTANTIATE_TEST_SUITE_P(
    Table, PlayFailure,
    ::testing::Values(
        FailureCase{"move 1024 0", "Ziel 1024,0 liegt außerhalb des Fensters"},
        FailureCase{"move 0 768", "Ziel 0,768 liegt außerhalb des Fensters"},
        FailureCase{"move -5 20", "Ziel -5,20 liegt außerhalb des Fensters"},
        FailureCase{"move_tile 2 2", "Tile 2,2 ist nicht im Bild (camera verwenden)"},
        FailureCase{"move_tile 40 100", "Tile 40,100 ist nicht im Bild (camera verwenden)"},
        FailureCase{"move_tile 10 10", "Tile 10,10 liegt unter Werkzeugleiste, Uhr oder Minimap"},   // (136, 236)
        FailureCase{"move_tile 13 3", "Tile 13,3 liegt unter Werkzeugleiste, Uhr oder Minimap"},     // speed (232, 12)
        FailureCase{"move_tile 30 3", "Tile 30,3 liegt unter Werkzeugleiste, Uhr oder Minimap"},     // minimap (776, 12)
        FailureCase{"move_tool Wasser", "kein Eintrag \"Wasser\" in der Werkzeugleiste"},
        FailureCase{"move_menu Erde", "kein Menü der Werkzeugleiste offen"},
        FailureCase{"cmd bad", "Konsolenbefehl \"bad\": Unknown command: bad"},
        FailureCase{"cmd \"load x\"", "Konsolenbefehl \"load x\": Map 'data/maps/x.map' not found (see 'maps')"},
        FailureCase{"cmd \"speed 3\"", "Konsolenbefehl \"speed 3\": Invalid speed-level (valid: 0-2)"},
        FailureCase{"cmd \"save /x\"", "Konsolenbefehl \"save /x\": Can't save '/x'"},
        FailureCase{"cmd \"animal cat 0 1 1\"", "Konsolenbefehl \"animal cat 0 1 1\": Could not place (kinds: bird, fish)"},
        FailureCase{"cmd \"set console 101\"", "Konsolenbefehl \"set console 101\": value too high"},
        FailureCase{"cmd \"set console 0\"", "Konsolenbefehl \"set console 0\": value too low"},
        FailureCase{"cmd \"set field 1 2 3 4 5 6 7\"",
                    "Konsolenbefehl \"set field 1 2 3 4 5 6 7\": Missing parameter for field-command"},
        FailureCase{"cmd \"screenshot /x\"", "Konsolenbefehl \"screenshot /x\": Cannot write /x"}));

TEST_F(DemoRunnerTest, MoveTileInViewGoesToTheTileCentreAndTheLastPixelPasses) {
  host.viewX = 100;
  host.viewY = 50;
  host.zoom = 2.0;
  auto runner = play("move_tile 10 5 0\nmove 1023 767 0\nwait 0");
  runner->update(0);
  EXPECT_EQ(runner->cursor.x, 136.0f);  // 2 x (10.5 x 16 - 100)
  EXPECT_EQ(runner->cursor.y, 76.0f);   // 2 x (5.5 x 16 - 50)
  frame(*runner, 16);
  EXPECT_EQ(runner->cursor.x, 1023.0f);
  frame(*runner, 32);
  EXPECT_EQ(runner->state, DemoState::PlayedToEnd);
  // With the minimap hidden its place is free.
  host.minimapShown = false;
  host.minimap = {0, 0, 1024, 768};
  auto besideMinimap = play("move_tile 10 5 0");
  besideMinimap->update(0);
  // Running rather than PlayedToEnd, because the motion of the finished move is still queued; a
  // covered target would have given Failed.
  EXPECT_EQ(besideMinimap->state, DemoState::Running);
}

TEST_F(DemoRunnerTest, ToolbarMovesAimAtTheMiddleOfTheirRows) {
  host.tools = {{"Info", {0, 10, 110, 22}}, {"Tiere", {0, 40, 110, 22}}};
  // Rows count from 0, so this is "Tiere", the second entry of tools.
  host.openToolRow = 1;
  host.subChoices = {{"Vögel", {115, 40, 101, 22}}, {"Fische", {115, 64, 101, 22}}};
  host.species = {{"Amsel", {300, 200, 90, 22}}};
  auto runner = play("move_tool Tiere 0\nmove_menu Fische 0\nmove_menu Amsel 1\nwait 0");
  runner->update(0);
  EXPECT_EQ(runner->cursor.x, 55.0f);
  EXPECT_EQ(runner->cursor.y, 51.0f);
  frame(*runner, 10);
  // Halves are whole pixels: 115 + 101 / 2 = 115 + 50 = 165, and 64 + 22 / 2 = 75.
  EXPECT_EQ(runner->cursor.x, 165.0f);
  EXPECT_EQ(runner->cursor.y, 75.0f);
  // From the hovered group the glide bends at 12 px right of the species column, at the group's height.
  frame(*runner, 20);
  EXPECT_TRUE(runner->viaPoint);
  EXPECT_EQ(runner->via.x, 312.0f);
  EXPECT_EQ(runner->via.y, 75.0f);
  // Path: 147 px across, then about 140 px down to (345, 211).
  for (uint32_t t = 30; t < 1030; t += 10) {
    frame(*runner, t);
    // Up to the bend at 312 the cursor may move only sideways; a straight line to the species
    // would leave the height of the group's row at once.
    if (runner->cursor.x < 312.0f) {
      EXPECT_EQ(runner->cursor.y, 75.0f) << t;
    }
  }
  // The glide of 1 s began in the frame at 20 ms, so it is over by now. The target is 300 + 90 / 2
  // = 345 and 200 + 22 / 2 = 211.
  frame(*runner, 1040);
  EXPECT_EQ(runner->cursor.x, 345.0f);
  EXPECT_EQ(runner->cursor.y, 211.0f);

  host.toolbarShown = false;
  auto hidden = play("wait 0\nmove_tool Info");
  hidden->update(0);
  EXPECT_EQ(hidden->errorText, "Zeile 2: Werkzeugleiste ist ausgeblendet (F2)");
  // Shown again, so that the next failure comes from the name alone. "Amseln" must not match the
  // row "Amsel", as names are compared whole.
  host.toolbarShown = true;
  auto unknown = play("move_menu Amseln");
  unknown->update(0);
  EXPECT_EQ(unknown->errorText, "Zeile 1: keine Zeile \"Amseln\" im offenen Menü");
}

TEST_F(DemoRunnerTest, CameraGlidesSoThatTheTileIsCentredThenLooksUnderTheCursor) {
  host.viewX = 0;
  host.viewY = 0;
  auto runner = play("camera 100 40\ncamera 0 0 0.5");
  runner->update(0);
  // Gaps of 250 ms are the longest that still count in full.
  runner->update(250);
  runner->update(500);
  runner->update(750);  // halfway through 1.5 s: the smoothstep is at one half
  ASSERT_FALSE(host.scrolls.empty());
  EXPECT_NEAR(host.scrolls.back().first, 548.0, 1e-9);
  EXPECT_NEAR(host.scrolls.back().second, 132.0, 1e-9);
  // While the view glides no motion is queued. The single one comes at the end, with xrel 0, since
  // the view has moved but not the cursor.
  EXPECT_EQ(runner->queuedEvents(), 0u);
  runner->update(1000);
  runner->update(1250);
  runner->update(1500);
  EXPECT_EQ(host.scrolls.back(), std::make_pair(1096.0, 264.0));  // (100.5 x 16 - 512, 40.5 x 16 - 384)
  std::vector<SDL_Event> events = take(*runner);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, uint32_t(SDL_MOUSEMOTION));
  EXPECT_EQ(events[0].motion.x, 512);
  EXPECT_EQ(events[0].motion.xrel, 0);
  // The second camera step uses the view as it is now and the zoom of the host.
  runner->update(1600);
  runner->update(1850);
  runner->update(2100);
  // This step began at 1600, once the motion had been taken, and lasts 0.5 s. The target is 0.5 x
  // 16 - 512 = -504 and 0.5 x 16 - 384 = -376; it is not held at 0.
  EXPECT_EQ(host.scrolls.back(), std::make_pair(-504.0, -376.0));
}

TEST_F(DemoRunnerTest, ZoomKeepsTheWindowCentreAndLooksUnderTheCursor) {
  auto runner = play("zoom 200\nzoom 70.7");
  runner->update(0);
  ASSERT_EQ(host.zooms.size(), 1u);
  EXPECT_EQ(host.zooms[0], std::make_tuple(2.0, 512, 384));
  // The zoom queues one motion at the unmoved cursor. It has to be taken here, or the second zoom
  // would not run in the next update.
  EXPECT_EQ(take(*runner).size(), 1u);
  runner->update(16);
  EXPECT_DOUBLE_EQ(std::get<0>(host.zooms[1]), 0.707);
}

TEST_F(DemoRunnerTest, ConsoleCommandsThatPassOrEndTheProgram) {
  // None of these answers counts as a failure, neither the "not available" nor the one that starts
  // with an empty line.
  host.replies = {{"speed 1", "Water speed-level: 1"},
                  {"help nothing", "Help for 'nothing' not available."},
                  {"stat water", "\nIn cells:      1.000\nUnexplained:   0.000000  (0.000000% of baseline)"}};
  host.results = {{"shutdown", CommandResult::EndProgram}};
  auto runner = play("cmd \"speed 1\"\ncmd \"help nothing\"\ncmd \"stat water\"\ncmd \"\"\ncmd shutdown\nwait 5");
  runner->update(0);
  // Commands queue no events, so all five run in one update, and even the empty one reaches the
  // host. The wait behind shutdown is not played.
  EXPECT_EQ(host.commands, (std::vector<std::string>{"speed 1", "help nothing", "stat water", "", "shutdown"}));
  EXPECT_EQ(runner->state, DemoState::PlayedToEnd);
  EXPECT_TRUE(runner->quitRequested);
  EXPECT_EQ(runner->errorText, "");
}

TEST_F(DemoRunnerTest, ScenesShowACaptionOrGoToTheSceneFile) {
  auto runner = play("wait 0.5\nscene \"Der Bach\"\nwait 5");
  runner->update(1000);
  runner->update(1250);
  runner->update(1500);
  EXPECT_EQ(runner->caption, "Der Bach");
  // The caption start is the stamp passed to update(), not the time since the start of the run.
  EXPECT_EQ(runner->captionStart, 1500u);

  const fs::path dir = tn::test::MakeTempDir("tn-scenes");
  const fs::path scenes = dir / "scenes.txt";
  std::ofstream(scenes) << "old run\n";
  tn::test::ScopedEnv scenesEnv("GUI_DEMO_SCENES", scenes.c_str());
  auto logged = play("scene Eins\nwait 0.2\nscene \"Zwei Drei\"\nwait 5");
  logged->update(1000);
  logged->update(1100);
  logged->update(1200);
  EXPECT_EQ(logged->caption, "");
  // The file of the old run is replaced, not extended. Times count in milliseconds from the first
  // update: 1000 becomes 0 and 1200 becomes 200.
  EXPECT_EQ(tn::test::ReadFileText(scenes.string()), "0\tEins\n200\tZwei Drei\n");
  fs::remove_all(dir);
}

TEST_F(DemoRunnerTest, RealInputInterruptsOnPressesAndIsIgnoredOtherwise) {
  auto runner = play("wait 5");
  SDL_Event event;
  SDL_zero(event);
  for (uint32_t type : {SDL_KEYDOWN, SDL_MOUSEMOTION, SDL_MOUSEWHEEL}) {
    event.type = type;
    EXPECT_TRUE(runner->filterUserEvent(event)) << type;  // not started yet: everything passes
  }
  runner->update(0);
  // While the screenplay runs, these are kept from the program without stopping the run, so a
  // nudged mouse can't disturb it.
  for (uint32_t type : {SDL_TEXTINPUT, SDL_MOUSEMOTION, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL}) {
    event.type = type;
    EXPECT_FALSE(runner->filterUserEvent(event)) << type;
  }
  for (uint32_t type : {SDL_WINDOWEVENT, SDL_QUIT, SDL_KEYUP}) {
    event.type = type;
    EXPECT_TRUE(runner->filterUserEvent(event)) << type;
  }
  EXPECT_EQ(runner->state, DemoState::Running);
  LogCapture log;
  event.type = SDL_MOUSEBUTTONDOWN;
  // The press that interrupts is itself let through to the program, which goes on under the user's
  // control.
  EXPECT_TRUE(runner->filterUserEvent(event));
  EXPECT_EQ(runner->state, DemoState::Interrupted);
  EXPECT_FALSE(runner->quitRequested);
  EXPECT_TRUE(host.cursorShown);
  EXPECT_TRUE(log.contains("Demo durch Benutzereingabe unterbrochen"));
  runner->update(5000);
  EXPECT_EQ(runner->state, DemoState::Interrupted);
}

TEST_F(DemoRunnerTest, TraceLinesNameTheStepFrameWindowCursorAndView) {
  tn::test::ScopedEnv trace("GUI_DEMO_TRACE", "");
  host.viewX = 33.4;
  host.viewY = 7.6;
  host.zoom = 1.4142;
  host.replies["speed 1"] = "Water speed-level: 1";
  LogCapture log;
  auto runner = play("move 10 20 0\ncmd \"speed 1\"");
  runner->update(123456);
  // Kamera is rounded, not cut off: 7.6 becomes 8. The cursor is the one before the step runs,
  // still in the middle although the move goes to 10,20.
  EXPECT_TRUE(log.contains("Demo-Trace Zeile 1: move 10 20 0 | Frame 1, 123456 ms | Fenster 1024x768 | Cursor 512,384 | "
                           "Kamera 33,8 Zoom 1.41"))
      << (log.lines.empty() ? "" : log.lines[0]);
  // Taking the motion of the move lets the cmd step run, whose answer is traced as well.
  frame(*runner, 123472);
  EXPECT_TRUE(log.contains("Demo-Trace Konsole: Water speed-level: 1"));
}

TEST_F(DemoRunnerTest, TheWindowIdFileIsReportedOnce) {
  tn::test::ScopedEnv windowId("GUI_DEMO_WINDOW_ID_FILE", "/tmp/id.txt");
  LogCapture log;
  auto runner = play("wait 5");
  runner->update(0);
  runner->update(16);
  // Whole log lines are compared. Two updates give one line, so the attempt is not repeated in
  // each frame.
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "Demo: X11-Fenster-ID nicht verfügbar (/tmp/id.txt)"), 1);
  EXPECT_FALSE(fs::exists("/tmp/id.txt"));
}
