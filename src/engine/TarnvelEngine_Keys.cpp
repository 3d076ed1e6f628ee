// Keyboard of the frame loop: the key table, text input and the console line.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "world/core/CA.h"
#include "world/map/Map.h"
#include "engine/TarnvelEngine.h"
#include "console/CommandQueue.h"
#include "console/ConsoleBuffer.h"
#include "engine/ConsoleLine.h"
#include "engine/KeyTable.h"
#include "engine/TemperatureViewText.h"
#include "ui/window/ScreenshotPath.h"
#include "engine/TimeLapse.h"
#include "util/Canvas.h"
#include "util/StringFunctions.h"
#include "ui/paint/MapScene.h"

namespace {
// Turns key presses and typed text into engine actions. handleKeyDown looks a key up in one static
// table, first among the Ctrl rows and then among the plain ones, and the lambda of the row found
// changes switches, view, layer or console. Typed text comes separately through handleTextInput,
// which gathers it in loop.consoleLine until Return runs it as a command. A key press sets
// loop.suppressText and loop.dropCaret and the following text reads them, so a key event has to be
// handled before its text.
constexpr int kClickChannel = 1;
constexpr SDL_Scancode kConsoleKey = SDL_SCANCODE_GRAVE;  // scancode 53, the key left of 1
constexpr uint32_t kMarkGreen = 0x00FF00FFu;
constexpr uint32_t kMarkWhite = 0xFFFFFFFFu;

// The four corners of the overlay canvas, for checking where the plug-in canvas lands on screen.
void MarkCanvasCorners(bool asBlocks) {
  if (asBlocks) {
    // Blocks are addressed in half-size units: a g_drawWidth of 800 gives right = 399 here and 799
    // in the single-pixel branch below.
    const int right = g_drawWidth / 2 - 1, bottom = g_drawHeight / 2 - 1;
    for (SDL_Point block : {SDL_Point{0, 0}, SDL_Point{right, 0}, SDL_Point{right, bottom}, SDL_Point{0, bottom}})
      CanvasPlot2x2(g_canvas, block.x, block.y, kMarkGreen);
    return;
  }
  const int right = g_drawWidth - 1, bottom = g_drawHeight - 1;
  for (SDL_Point pixel : {SDL_Point{0, 0}, SDL_Point{right, 0}, SDL_Point{right, bottom}, SDL_Point{0, bottom}})
    CanvasSetPixel(pixel.x, pixel.y, kMarkWhite);
}

void PrintCurrentLayer() { g_console->print("Current layer is %d", g_currentLayer); }

void SetLayerFromDigit(const SDL_KeyboardEvent& key) {
  // The digit key codes are consecutive, so SDLK_2 minus SDLK_0 gives layer 2. The range is kept
  // by the key table, which calls this for Ctrl 1 to 3 and for no other key.
  g_currentLayer = int32_t(key.keysym.sym - SDLK_0);
  PrintCurrentLayer();
}
}  // namespace

void TarnvelEngine::playKeyClick() const {
  // The click has its own channel, so a new click cuts off one still sounding instead of mixing
  // with it. Without a loaded sound the key is silent.
  if (sound.click) Mix_PlayChannelTimed(kClickChannel, sound.click, 0, -1);
}

void TarnvelEngine::printConsoleLine() { labels.consoleLine->printf("> %s_", loop.consoleLine.c_str()); }

void TarnvelEngine::showMessage(int seconds, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  // The arguments are formatted once, here. The finished text is then printed through "%s",
  // because "Zoom 100%%" has become "Zoom 100%" by now and its percent sign must not be read as a
  // format again.
  const std::string text = FormatText(format, arguments);
  va_end(arguments);
  // The message wraps in its box; one too tall for the window below the box gets the window's width.
  TextLabel& label = *labels.message;
  // An earlier long message may have left the label wider, so each message starts again from the
  // normal box.
  label.setSize(EngineLabels::kMessageWidth, EngineLabels::kMessageHeight);
  label.printf("%s", text.c_str());
  const int32_t widest = g_windowWidth - 2 * EngineLabels::kMessageX;
  // The height is known only after printing, so this check has to follow printf. The wider box
  // leaves the margin kMessageX on both sides, and it is used only if it really is wider than the
  // present one.
  if (label.y() + label.destination().h > g_windowHeight && widest > label.width()) label.place(-1, -1, widest, -1);
  // The display time is counted in frames at the current rate: 3 seconds at 50 fps are 150 frames.
  loop.messageFrames = seconds * loop.fps;
}

void TarnvelEngine::showTimeLapse(double factor) {
  // A factor of 1 or less counts as no time-lapse and is reported as switched off.
  if (factor > 1) showMessage(3, "Zeitraffer x%g\n", factor);
  else showMessage(3, "Zeitraffer aus\n");
}

namespace {
using Key = const SDL_KeyboardEvent&;
}  // namespace

std::span<const KeyBinding> ProgramKeyTable() { return TarnvelEngine::keyTable(); }

// In the order of "help key"; rows without help act without being listed there.
std::span<const KeyBinding> TarnvelEngine::keyTable() {
  // Each row holds key, modifier, action, help text and, if set, the stop flag. The table is
  // static, so the spans and row pointers handed out stay valid for the rest of the program. Rows
  // with SDLK_UNKNOWN and no action only place a line among the help texts.
  static const KeyBinding table[] = {
      {SDLK_F1, KeyPlain, [](TarnvelEngine& e, Key) { e.playKeyClick(); }, "F1..Help         "},
      {SDLK_F2, KeyPlain,
       [](TarnvelEngine& e, Key) {
         e.playKeyClick();
         e.toolbar.toggleShown();
       },
       "F2..Toolbar       "},
      {SDLK_F3, KeyPlain, [](TarnvelEngine& e, Key) {
         e.playKeyClick();
         e.switches.showMonitor = !e.switches.showMonitor;
       }, "F3..Monitor   "},
      {SDLK_F4, KeyPlain,
       [](TarnvelEngine& e, Key) { g_console->toggleSwitch(e.switches.showSpriteMask, "Sprite-Mask"); },
       "F4..Sprite-Mask  "},
      {SDLK_F5, KeyPlain,
       [](TarnvelEngine& e, Key) {
         e.playKeyClick();
         e.ca_.setTemperatureView(!e.ca_.temperatureViewOn());
         // The state is read back after the change, so the message tells what the world now has
         // set.
         if (e.ca_.temperatureViewOn())
           g_console->print(tn::TemperatureViewText::kOn);
         else
           g_console->print(tn::TemperatureViewText::kOff);
       },
       "F5..CallDebug  "},
      {SDLK_F6, KeyPlain, [](TarnvelEngine& e, Key) { g_console->toggleSwitch(e.switches.showGrid, "Raster"); },
       "F6..Raster  "},
      {SDLK_F6, KeyLeftShift,
       [](TarnvelEngine& e, Key) { g_console->toggleSwitch(e.switches.showCellGrid, "CRaster"); }},
      {SDLK_F7, KeyPlain,
       [](TarnvelEngine& e, Key) {
         e.playKeyClick();
         // The refresh thread reads this switch for its next pass, hence the atomic load and
         // store.
         e.switches.showLayerOverlay = !e.switches.showLayerOverlay.load();
       },
       "F7..Map-Mask\n"},
      {SDLK_F8, KeyPlain, [](TarnvelEngine& e, Key) {
         e.playKeyClick();
         e.switches.singleLayerView = !e.switches.singleLayerView;
       }, "F8..Layer-focus  "},
      {SDLK_F9, KeyPlain,
       [](TarnvelEngine& e, Key) {
         g_console->toggleSwitch(e.view.showMinimap, "Minimap");
         e.layoutLabels();
       },
       "F9..Minimap  "},
      {SDLK_F10, KeyPlain, [](TarnvelEngine& e, Key) { g_console->toggleSwitch(e.switches.showToolPreview, nullptr); },
       "F10..Tile-Cursor  "},
      {SDLK_F11, KeyPlain, [](TarnvelEngine& e, Key) { e.toggleFullscreen(); }, "F11..Fullscreen  "},
      {SDLK_F12, KeyPlain, [](TarnvelEngine& e, Key) {
         // Only the wanted path is noted here; the handler itself takes no picture.
         e.screenshot.path = ScreenshotPath();
         e.screenshot.folder.reset();
       }, "F12..Screenshot  "},
      {KeyAtPlace(kConsoleKey), KeyPlain,
       [](TarnvelEngine& e, Key) {
         e.playKeyClick();
         e.loop.consoleShown = !e.loop.consoleShown;
         SDL_StopTextInput();
         SDL_StartTextInput();
         // The console key can type a caret of its own. This flag makes handleTextInput strip
         // leading carets from the next text, so "^help" arrives as "help".
         e.loop.dropCaret = true;
       },
       "^ (left of 1)..Console  "},
      {SDLK_PAUSE, KeyPlain,
       [](TarnvelEngine& e, Key) {
         e.playKeyClick();
         // The water thread checks this flag before every step and skips the step while it is set;
         // the frame loop and its keys go on.
         e.runState.paused = !e.runState.paused.load();
         g_console->print("Pause %s", e.runState.paused.load() ? "on" : "off");
       },
       "PAUSE..Pause\n"},
      {SDLK_PAGEUP, KeyPlain, [](TarnvelEngine& e, Key) { e.stepFrameRate(1); }, "PgUp/PgDn..FPS (10-70)  "},
      {SDLK_PAGEDOWN, KeyPlain, [](TarnvelEngine& e, Key) { e.stepFrameRate(-1); }},
      {SDLK_UNKNOWN, KeyPlain, nullptr, "simulation speed: console command \"speed <0-2>\"\n"},
      {SDLK_PLUS, KeyCtrl, [](TarnvelEngine& e, Key) { e.showTimeLapse(StepTimeLapse(e.ca_, 1)); },
       "Ctrl +/Ctrl -..time-lapse faster/slower (1-1000)  "},
      {SDLK_KP_PLUS, KeyCtrl, [](TarnvelEngine& e, Key) { e.showTimeLapse(StepTimeLapse(e.ca_, 1)); }},
      {SDLK_EQUALS, KeyCtrl, [](TarnvelEngine& e, Key) { e.showTimeLapse(StepTimeLapse(e.ca_, 1)); }},
      {SDLK_MINUS, KeyCtrl, [](TarnvelEngine& e, Key) { e.showTimeLapse(StepTimeLapse(e.ca_, -1)); }},
      {SDLK_KP_MINUS, KeyCtrl, [](TarnvelEngine& e, Key) { e.showTimeLapse(StepTimeLapse(e.ca_, -1)); }},
      {SDLK_END, KeyCtrl, [](TarnvelEngine& e, Key) { e.showTimeLapse(StepTimeLapse(e.ca_, 0)); },
       "Ctrl End..time-lapse off\n"},
      {SDLK_UNKNOWN, KeyPlain, nullptr, "Mouse wheel..zoom (50-400%)  "},
      {SDLK_0, KeyCtrl,
       [](TarnvelEngine& e, Key) {
         e.view.setZoom(View::ZoomStart, g_windowWidth / 2, g_windowHeight / 2);
         e.showMessage(2, "Zoom 100%%\n");
       },
       "Ctrl 0..zoom 100%  "},
      {SDLK_UNKNOWN, KeyPlain, nullptr, "middle button: drag..scroll, click..pick tile\n"},
      {SDLK_1, KeyCtrl, [](TarnvelEngine&, Key key) { SetLayerFromDigit(key); }, "Ctrl 1-3..layer "},
      {SDLK_2, KeyCtrl, [](TarnvelEngine&, Key key) { SetLayerFromDigit(key); }},
      {SDLK_3, KeyCtrl, [](TarnvelEngine&, Key key) { SetLayerFromDigit(key); }},
      {SDLK_F1, KeyLeftShift,
       [](TarnvelEngine& e, Key) {
         e.playKeyClick();
         g_currentLayer = 0;
         PrintCurrentLayer();
       },
       "(Shift F1..layer 0)\n"},
      {SDLK_r, KeyCtrl, [](TarnvelEngine& e, Key) { g_console->toggleSwitch(e.switches.showGrid, "Raster"); }},
      {SDLK_q, KeyCtrl, [](TarnvelEngine& e, Key) { e.loop.quit = true; }, "", true},
      {SDLK_ESCAPE, KeyPlain, [](TarnvelEngine& e, Key) { e.loop.quit = true; }},
      {SDLK_RETURN, KeyPlain, [](TarnvelEngine& e, Key) { e.runConsoleLine(); }},
      {SDLK_BACKSPACE, KeyPlain,
       [](TarnvelEngine& e, Key) {
         if (e.loop.consoleLine.empty()) return;
         RemoveLastCharacter(e.loop.consoleLine);
         e.labels.consoleLine->printf("> %s_\n", e.loop.consoleLine.c_str());
       }},
      {SDLK_PRINTSCREEN, KeyPlain, [](TarnvelEngine&, Key) { MarkCanvasCorners(false); }},
      {SDLK_PRINTSCREEN, KeyLeftShift, [](TarnvelEngine&, Key) { MarkCanvasCorners(true); }},
      {SDLK_SCROLLLOCK, KeyPlain, [](TarnvelEngine& e, Key) { e.ca_.clear(); }},
      {SDLK_HOME, KeyPlain,
       [](TarnvelEngine& e, Key) { e.view.setOrigin(0, 0); }},
      {SDLK_UP, KeyPlain, [](TarnvelEngine& e, Key) { e.showHistoryLine(true); }},
      {SDLK_DOWN, KeyPlain, [](TarnvelEngine& e, Key) { e.showHistoryLine(false); }},
  };
  return table;
}

void TarnvelEngine::handleKeyDown(const SDL_KeyboardEvent& key) {
  const std::span<const KeyBinding> table = keyTable();
  if (key.keysym.mod & KMOD_CTRL) {
    if (const KeyBinding* row = FindKeyBinding(table, key.keysym, true)) {
      row->action(*this, key);
      // Ctrl Q is the one row with the stop flag, so after it no plain row is searched.
      if (row->stops) return;
    }
    // With Ctrl held, the text that follows is dropped even if no Ctrl row matched, so shortcuts
    // leave no letters in the console line.
    loop.suppressText = true;
  } else {
    // Each key press without Ctrl sets the flag anew, which also lifts an earlier suppression.
    // Only the left Alt key counts here.
    loop.suppressText = (key.keysym.mod & KMOD_LALT) != 0;
  }
  // Plain rows act also after a Ctrl row: Ctrl + F2 still toggles the toolbar.
  if (const KeyBinding* row = FindKeyBinding(table, key.keysym, false)) row->action(*this, key);
}

void TarnvelEngine::stepFrameRate(int step) {
  loop.fps = std::clamp(loop.fps + step, FrameLoopState::MinFps, FrameLoopState::MaxFps);
  // The clamp comes first, so the divisor stays within MinFps and MaxFps. The division drops the
  // fraction: 60 fps gives a delay of 16 ms. Since showMessage runs last, its frame count already
  // uses the new rate.
  loop.frameDelay = 1000 / loop.fps;
  showMessage(3, "Setting fps to %d\n", loop.fps);
}

void TarnvelEngine::showHistoryLine(bool older) {
  if (!loop.consoleShown) return;
  // The history entry replaces whatever was being typed; the unfinished line is not kept here.
  loop.consoleLine = older ? g_console->historyUp() : g_console->historyDown();
  printConsoleLine();
}

void TarnvelEngine::handleTextInput(const char* text) {
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  // The flag tells only of the last key press, so the keys held right now are checked as well.
  if (loop.suppressText || keys[SDL_SCANCODE_LCTRL] || keys[SDL_SCANCODE_LALT]) return;
  std::string typed = text;
  if (loop.dropCaret) {
    typed = WithoutLeadingCarets(typed);
    // The flag is cleared even if nothing but carets came, so it affects a single text event. Such
    // an event also leaves a hidden console hidden, because it returns before the lines below.
    loop.dropCaret = false;
    if (typed.empty()) return;
  }
  loop.consoleLine += typed;
  printConsoleLine();
  // Typing brings a hidden console back, so no text is gathered out of sight.
  loop.consoleShown = true;
}

void TarnvelEngine::runConsoleLine() {
  // The line is echoed before it runs, so it stands above the output of its command.
  g_console->print("%s", loop.consoleLine.c_str());
  // Ending is only requested here: the line still goes into the history and is cleared before the
  // frame loop can react.
  if (ExecuteCommand(*g_cmdParser, loop.consoleLine) == CommandResult::EndProgram) loop.quit = true;
  layoutLabels();
  // The history has to take the line before clear() empties it.
  g_console->addHistory(loop.consoleLine);
  loop.consoleLine.clear();
  printConsoleLine();
}
