// The frame loop's keyboard: Ctrl combinations, the plain key table, text input and the console line.
#include <SDL.h>
#include <gtest/gtest.h>

#include "world/core/CA.h"
#include "ParamText.h"
#include "app/EngineFixture.h"
#include "console/ConsoleBuffer.h"
#include "screenplay/DemoRunner.h"
#include "ui/window/ScreenshotPath.h"
#include "util/Canvas.h"
#include "ui/paint/MapScene.h"

namespace {
// Feeds key presses, text input and window events to a running engine and reads the outcome from
// the loop state, the labels, the scrollback and the switches. Key and text events are sent apart,
// and their order matters: a key press can set suppressText or dropCaret, and these decide what
// becomes of the text that follows it. Several tests write loop fields directly to reach a limit
// or to undo an earlier step. The screenplay test runs whole frames instead, because the runner's
// keys are played by the frame loop.
class Keyboard : public tn::test::RunningEngine {
 protected:
  const std::string& message() const { return engine_->labels.message->text(); }
  const std::string& consoleLabel() const { return engine_->labels.consoleLine->text(); }
  FrameLoopState& loop() { return engine_->loop; }
};

// The delay is 1000 / fps in whole milliseconds, 16 at 61 fps, and the message stays for 3 * fps
// frames, about three seconds at the new rate.
TEST_F(Keyboard, PageUpAndDownSetTheFrameRateWithinTenToSeventy) {
  key(SDLK_PAGEUP);
  EXPECT_EQ(loop().fps, 61);
  EXPECT_EQ(loop().frameDelay, 16);
  EXPECT_EQ(message(), "Setting fps to 61\n");
  EXPECT_EQ(loop().messageFrames, 3 * 61);
  // Writing fps leaves frameDelay at 16, so the 14 expected below shows that a press at the limit
  // still works out the delay again: 1000 / 70 is 14.
  loop().fps = 70;
  key(SDLK_PAGEUP);
  EXPECT_EQ(loop().fps, 70);
  EXPECT_EQ(loop().frameDelay, 14);
  EXPECT_EQ(message(), "Setting fps to 70\n");
  loop().fps = 10;
  key(SDLK_PAGEDOWN);
  EXPECT_EQ(loop().fps, 10);
  EXPECT_EQ(loop().frameDelay, 100);
}

// One press with the left Ctrl held: the time step set before it, the key, and the step and
// message expected after it.
struct TimeLapseKey {
  double before;
  SDL_Keycode key;
  double after;
  const char* message;
};

class TimeLapseKeys : public Keyboard, public ::testing::WithParamInterface<TimeLapseKey> {};
// GoogleTest finds this function through the namespace of its argument, so it has to stay beside
// TimeLapseKey; without it a failing case is printed as raw bytes.
void PrintTo(const TimeLapseKey& c, std::ostream* out) {
  *out << "x" << c.before << ", ctrl+" << tn::test::Quoted(SDL_GetKeyName(c.key));
}

TEST_P(TimeLapseKeys, CtrlPlusMinusAndEndMoveAlongTheLadder) {
  g_ca->setTimeStep(GetParam().before);
  key(GetParam().key, KMOD_LCTRL);
  double step = 0;
  ASSERT_TRUE(g_ca->timeStep(step));
  EXPECT_EQ(step, GetParam().after);
  EXPECT_EQ(message(), GetParam().message);
  EXPECT_EQ(loop().messageFrames, 3 * 60);
  EXPECT_TRUE(loop().suppressText);
  // The time step belongs to the global g_ca, so it goes back to 1 instead of staying at the value
  // of this case.
  g_ca->setTimeStep(1);
}

// At both ends the step stays put but the message still comes: 1000 stays 1000, and 1 stays 1 and
// reads as off. The equals key counts as plus, since on many layouts plus is its shifted sign. End
// goes from 200 straight to 1.
INSTANTIATE_TEST_SUITE_P(Table, TimeLapseKeys,
                         ::testing::Values(TimeLapseKey{1000, SDLK_PLUS, 1000, "Zeitraffer x1000\n"},
                                           TimeLapseKey{1, SDLK_KP_PLUS, 2, "Zeitraffer x2\n"},
                                           TimeLapseKey{3, SDLK_EQUALS, 5, "Zeitraffer x5\n"},
                                           TimeLapseKey{3, SDLK_MINUS, 2, "Zeitraffer x2\n"},
                                           TimeLapseKey{1, SDLK_KP_MINUS, 1, "Zeitraffer aus\n"},
                                           TimeLapseKey{200, SDLK_END, 1, "Zeitraffer aus\n"}));

TEST_F(Keyboard, EscapeCtrlQAndTheCloseEventEndTheProgram) {
  key(SDLK_ESCAPE);
  EXPECT_TRUE(loop().quit);
  // Nothing but the test clears quit here; left set, it would let the next check pass without its
  // key doing anything.
  loop().quit = false;
  key(SDLK_q, KMOD_RCTRL);
  EXPECT_TRUE(loop().quit);
  loop().quit = false;
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  engine_->handleEvent(close);
  EXPECT_TRUE(loop().quit);
}

TEST_F(Keyboard, TheConsoleKeyTogglesTheConsoleAndItsCaretIsDropped) {
  // The keycode is a caret but the scancode is that of the grave key, as on a German keyboard,
  // where this key also types a caret as text.
  key(SDLK_CARET, KMOD_NONE, SDL_SCANCODE_GRAVE);
  EXPECT_TRUE(loop().consoleShown);
  EXPECT_TRUE(loop().dropCaret);
  text("^");
  EXPECT_EQ(loop().consoleLine, "");
  EXPECT_TRUE(loop().consoleShown);
  key(SDLK_CARET, KMOD_NONE, SDL_SCANCODE_GRAVE);
  EXPECT_FALSE(loop().consoleShown);
  key(SDLK_CARET, KMOD_NONE, SDL_SCANCODE_GRAVE);
  // A dead caret key can deliver its caret late and together with the next letter, so all leading
  // carets go and only "a" is kept.
  text("^^a");
  EXPECT_EQ(loop().consoleLine, "a");
  EXPECT_EQ(consoleLabel(), "> a_");
  // The earlier text used up the drop, so a caret typed now is an ordinary character.
  text("^");
  EXPECT_EQ(loop().consoleLine, "a^");
}

TEST_F(Keyboard, TypingOpensTheConsoleAndCtrlOrLeftAltKeysTypeNothing) {
  text("x");
  EXPECT_TRUE(loop().consoleShown);
  EXPECT_EQ(loop().consoleLine, "x");
  key(SDLK_a, KMOD_LCTRL);
  text("a");
  key(SDLK_b, KMOD_LALT);
  text("b");
  EXPECT_EQ(loop().consoleLine, "x");
  // Right Alt is AltGr on many layouts and is needed to type some characters, so its text has to
  // come through.
  key(SDLK_c, KMOD_RALT);
  text("c");
  EXPECT_EQ(loop().consoleLine, "xc");
}

TEST_F(Keyboard, BackspaceRemovesAWholeCharacterAndLeavesAnEmptyLineAlone) {
  // The last two letters take two bytes each in UTF-8; removing a single byte would leave a broken
  // character at the end.
  text("Gr\xC3\xBC\xC3\x9F");
  key(SDLK_BACKSPACE);
  EXPECT_EQ(loop().consoleLine, "Gr\xC3\xBC");
  EXPECT_EQ(consoleLabel(), "> Gr\xC3\xBC_\n");
  loop().consoleLine.clear();
  engine_->labels.consoleLine->printf("> %s_", "");
  // A Backspace that removes something writes the label with a line feed at its end, as above; the
  // label without one shows that an empty line is not even written again.
  key(SDLK_BACKSPACE);
  EXPECT_EQ(consoleLabel(), "> _");
}

TEST_F(Keyboard, ReturnRunsTheLineAndKeepsItInTheHistory) {
  text("test");
  key(SDLK_RETURN);
  // The newest line is at index 0, so the answer stands before the command that caused it.
  EXPECT_EQ(g_scrollback[1], "test");
  EXPECT_EQ(g_scrollback[0], "64/32");
  EXPECT_EQ(loop().consoleLine, "");
  EXPECT_EQ(consoleLabel(), "> _");
  EXPECT_FALSE(loop().quit);
  // Ctrl + Return runs the line as well.
  text("shutdown");
  key(SDLK_RETURN, KMOD_LCTRL);
  EXPECT_TRUE(loop().quit);
  // Up and Down walk the history only while the console is shown.
  loop().consoleShown = true;
  key(SDLK_UP);
  EXPECT_EQ(loop().consoleLine, "shutdown");
  key(SDLK_UP);
  EXPECT_EQ(loop().consoleLine, "test");
  key(SDLK_DOWN);
  EXPECT_EQ(loop().consoleLine, "shutdown");
  loop().consoleShown = false;
  // With the console shown, Up would now fetch "test"; the unchanged line shows that the key was
  // ignored.
  key(SDLK_UP);
  EXPECT_EQ(loop().consoleLine, "shutdown");
}

TEST_F(Keyboard, SwitchKeysToggleAndReportInTheConsole) {
  key(SDLK_F2);
  EXPECT_FALSE(engine_->toolbar.showToolbar);
  EXPECT_EQ(engine_->toolbar.hoveredTool, -1);
  key(SDLK_F3);
  EXPECT_TRUE(engine_->switches.showMonitor);
  key(SDLK_F4);
  EXPECT_EQ(g_scrollback[0], "Sprite-Mask switched on");
  key(SDLK_F6);
  EXPECT_EQ(g_scrollback[0], "Raster switched on");
  // Ctrl+R works the same switch as F6, so it turns off what F6 has just turned on.
  key(SDLK_r, KMOD_LCTRL);
  EXPECT_EQ(g_scrollback[0], "Raster switched off");
  key(SDLK_F7);
  EXPECT_TRUE(engine_->switches.showLayerOverlay.load());
  key(SDLK_F8);
  EXPECT_TRUE(engine_->switches.singleLayerView);
  key(SDLK_F9);
  EXPECT_EQ(g_scrollback[0], "Minimap switched off");
  EXPECT_EQ(engine_->hud.monitorLabel->y(), 10);
  key(SDLK_F10);
  EXPECT_FALSE(engine_->switches.showToolPreview);
  // F10 reports nothing in the console: the newest line is still the one from F9.
  EXPECT_EQ(g_scrollback[0], "Minimap switched off");
  key(SDLK_PAUSE);
  EXPECT_TRUE(engine_->runState.paused.load());
  EXPECT_EQ(g_scrollback[0], "Pause on");
  key(SDLK_F5);
  EXPECT_TRUE(g_ca->temperatureViewOn());
  EXPECT_EQ(g_scrollback[0], "Wassertemperatur an (blau 0, tuerkis 4, gruen 10, gelb 16, orange 22, rot 28 Grad)");
  key(SDLK_F5);
  EXPECT_EQ(g_scrollback[0], "Wassertemperatur aus");
  key(SDLK_F12);
  // The key only stores the path; the picture is written by a later frame.
  EXPECT_EQ(engine_->screenshot.path, ScreenshotPath());
  key(SDLK_2, KMOD_LCTRL);
  EXPECT_EQ(g_currentLayer, 2);
  EXPECT_EQ(g_scrollback[0], "Current layer is 2");
}

TEST_F(Keyboard, CtrlZeroZoomsToOneHundredPercentAboutTheWindowCentre) {
  engine_->view.setZoom(8, 0, 0);
  key(SDLK_0, KMOD_LCTRL);
  EXPECT_EQ(engine_->view.zoomIndex, 4);
  EXPECT_EQ(message(), "Zoom 100%\n");
  EXPECT_EQ(loop().messageFrames, 2 * 60);
}

TEST_F(Keyboard, HomeAndPrintScreenActOnTheViewAndTheCanvas) {
  g_mapScene.viewX = 300;
  g_mapScene.viewY = 200;
  key(SDLK_HOME);
  EXPECT_EQ(g_mapScene.viewX, 0);
  EXPECT_EQ(g_mapScene.viewY, 0);
  key(SDLK_PRINTSCREEN);
  const uint32_t w = g_canvas->width, h = g_canvas->height;
  // Row times width plus column gives the four corners: these turn opaque white, while the pixel
  // next to the first corner stays untouched.
  for (uint32_t index : {0u, w - 1, (h - 1) * w, h * w - 1}) EXPECT_EQ(g_canvas->pixels[index], 0xFFFFFFFFu) << index;
  EXPECT_EQ(g_canvas->pixels[1], 0u);
}
// A screenplay's keys carry their modifiers in the event only: Shift+F6 is the cell grid, Shift+F1
// layer 0, while the real keyboard holds no Shift.
TEST_F(Keyboard, ScreenplayShiftKeysActWithTheirModifiers) {
  DemoRunner runner(engine_.get());
  ASSERT_TRUE(runner.parse("key shift+F6\nkey F6\nkey ctrl+2\nkey shift+F1\n")) << runner.errorText;
  engine_->runState.demoRunner = &runner;
  const std::atomic<int32_t> running{1};
  // The limit of 40 frames lets a screenplay that never ends fail the checks below instead of
  // hanging the test.
  for (int frame = 0; frame < 40 && runner.state != DemoState::PlayedToEnd; ++frame) engine_->frame(running);
  // The runner is a local object, so the engine must let go of its address before the test
  // returns.
  engine_->runState.demoRunner = nullptr;
  EXPECT_TRUE(engine_->switches.showCellGrid);
  EXPECT_TRUE(engine_->switches.showGrid);
  EXPECT_EQ(g_currentLayer, 0);
  // Index 1, because the later switch to layer 0 put its own line on top.
  EXPECT_EQ(g_scrollback[1], "Current layer is 2");
}
}  // namespace
