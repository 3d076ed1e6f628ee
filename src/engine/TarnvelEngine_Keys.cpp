// Keyboard of the frame loop: Ctrl combinations, the plain key table, text input and the console line.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdarg>
#include <cstdio>

#include "world/core/CA.h"
#include "world/map/Map.h"
#include "engine/TarnvelEngine.h"
#include "console/CommandQueue.h"
#include "console/ConsoleBuffer.h"
#include "engine/ConsoleLine.h"
#include "ui/window/ScreenshotPath.h"
#include "engine/TimeLapse.h"
#include "util/Canvas.h"
#include "ui/paint/MapScene.h"

namespace {
constexpr int kClickChannel = 1;
constexpr SDL_Scancode kConsoleKey = SDL_SCANCODE_GRAVE;  // scancode 53, the key left of 1
constexpr uint32_t kMarkGreen = 0x00FF00FFu;
constexpr uint32_t kMarkWhite = 0xFFFFFFFFu;

// The event's own modifiers: a screenplay's synthetic key carries Shift there, not in the live keyboard.
bool LeftShiftHeld(const SDL_KeyboardEvent& key) { return (key.keysym.mod & KMOD_LSHIFT) != 0; }

// The four corners of the overlay canvas, for checking where the plug-in canvas lands on screen.
void MarkCanvasCorners(bool asBlocks) {
  if (asBlocks) {
    const int right = g_drawWidth / 2 - 1, bottom = g_drawHeight / 2 - 1;
    for (SDL_Point block : {SDL_Point{0, 0}, SDL_Point{right, 0}, SDL_Point{right, bottom}, SDL_Point{0, bottom}})
      CanvasPlot2x2(g_canvas, block.x, block.y, kMarkGreen);
    return;
  }
  const int right = g_drawWidth - 1, bottom = g_drawHeight - 1;
  for (SDL_Point pixel : {SDL_Point{0, 0}, SDL_Point{right, 0}, SDL_Point{right, bottom}, SDL_Point{0, bottom}})
    CanvasSetPixel(pixel.x, pixel.y, kMarkWhite);
}
}  // namespace

void TarnvelEngine::playKeyClick() const {
  if (g_clickSound) Mix_PlayChannelTimed(kClickChannel, g_clickSound, 0, -1);
}

void TarnvelEngine::printConsoleLine() { consoleLineLabel->printf("> %s_", loop.consoleLine.c_str()); }

void TarnvelEngine::showMessage(int seconds, const char* format, ...) {
  char text[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  messageLabel->printf("%s", text);
  loop.messageFrames = seconds * loop.fps;
}

void TarnvelEngine::showTimeLapse(double factor) {
  if (factor > 1) showMessage(3, "Zeitraffer x%g\n", factor);
  else showMessage(3, "Zeitraffer aus\n");
}

void TarnvelEngine::handleKeyDown(const SDL_KeyboardEvent& key) {
  if (key.keysym.mod & KMOD_CTRL) {
    if (!handleCtrlKey(key)) return;
    loop.suppressText = true;
  } else {
    loop.suppressText = (key.keysym.mod & KMOD_LALT) != 0;
  }
  handlePlainKey(key);
}

bool TarnvelEngine::handleCtrlKey(const SDL_KeyboardEvent& key) {
  switch (key.keysym.sym) {
    case SDLK_PLUS:
    case SDLK_KP_PLUS:
    case SDLK_EQUALS: showTimeLapse(StepTimeLapse(1)); break;
    case SDLK_MINUS:
    case SDLK_KP_MINUS: showTimeLapse(StepTimeLapse(-1)); break;
    case SDLK_END: showTimeLapse(StepTimeLapse(0)); break;
    case SDLK_r: g_console->toggleSwitch(showGrid, "Raster"); break;
    case SDLK_q: loop.quit = true; return false;
    case SDLK_0:
      setZoom(4, g_windowWidth / 2, g_windowHeight / 2);
      showMessage(2, "Zoom 100%%\n");
      break;
    case SDLK_1:
    case SDLK_2:
    case SDLK_3:
      g_currentLayer = int32_t(key.keysym.sym - SDLK_0);
      g_console->print("Current layer is %d", g_currentLayer);
      break;
    default: break;
  }
  return true;
}

void TarnvelEngine::handlePlainKey(const SDL_KeyboardEvent& key) {
  if (key.keysym.scancode == kConsoleKey) {
    playKeyClick();
    loop.consoleShown = !loop.consoleShown;
    SDL_StopTextInput();
    SDL_StartTextInput();
    loop.dropCaret = true;
    return;
  }
  switch (key.keysym.sym) {
    case SDLK_RETURN: runConsoleLine(); break;
    case SDLK_BACKSPACE:
      if (loop.consoleLine.empty()) break;
      RemoveLastCharacter(loop.consoleLine);
      consoleLineLabel->printf("> %s_\n", loop.consoleLine.c_str());
      break;
    case SDLK_ESCAPE: loop.quit = true; break;
    case SDLK_F1:
      playKeyClick();
      if (LeftShiftHeld(key)) {
        g_currentLayer = 0;
        g_console->print("Current layer is %d", g_currentLayer);
      }
      break;
    case SDLK_F2:
      playKeyClick();
      showToolbar = !showToolbar;
      if (!showToolbar) hoveredTool = -1;
      break;
    case SDLK_F3:
      playKeyClick();
      g_showMonitor = !g_showMonitor;
      break;
    case SDLK_F4: g_console->toggleSwitch(showSpriteMask, "Sprite-Mask"); break;
    case SDLK_F5:
      playKeyClick();
      g_ca->setTemperatureView(!g_ca->temperatureViewOn());
      if (g_ca->temperatureViewOn())
        g_console->print("Wassertemperatur an (blau 0, tuerkis 4, gruen 10, gelb 16, orange 22, rot 28 Grad)");
      else
        g_console->print("Wassertemperatur aus");
      break;
    case SDLK_F6:
      if (LeftShiftHeld(key)) g_console->toggleSwitch(showCellGrid, "CRaster");
      else g_console->toggleSwitch(showGrid, "Raster");
      break;
    case SDLK_F7:
      playKeyClick();
      showLayerOverlay = !showLayerOverlay.load();
      break;
    case SDLK_F8:
      playKeyClick();
      g_singleLayerView = !g_singleLayerView;
      break;
    case SDLK_F9:
      g_console->toggleSwitch(showMinimap, "Minimap");
      layoutLabels();
      break;
    case SDLK_F10: g_console->toggleSwitch(showToolPreview, nullptr); break;
    case SDLK_F11: toggleFullscreen(); break;
    case SDLK_F12: screenshotPath = ScreenshotPath(); break;
    case SDLK_PRINTSCREEN: MarkCanvasCorners(LeftShiftHeld(key)); break;
    case SDLK_SCROLLLOCK: g_ca->clear(); break;
    case SDLK_PAUSE:
      playKeyClick();
      paused = !paused.load();
      g_console->print("Pause %s", paused.load() ? "on" : "off");
      break;
    case SDLK_HOME:
      g_mapScene.viewX = 0;
      g_mapScene.viewY = 0;
      break;
    case SDLK_PAGEUP:
    case SDLK_PAGEDOWN:
      loop.fps = std::clamp(loop.fps + (key.keysym.sym == SDLK_PAGEUP ? 1 : -1), FrameLoopState::MinFps,
                            FrameLoopState::MaxFps);
      loop.frameDelay = 1000 / loop.fps;
      showMessage(3, "Setting fps to %d\n", loop.fps);
      break;
    case SDLK_UP:
    case SDLK_DOWN:
      if (!loop.consoleShown) break;
      loop.consoleLine = key.keysym.sym == SDLK_UP ? g_console->historyUp() : g_console->historyDown();
      printConsoleLine();
      break;
    default: break;
  }
}

void TarnvelEngine::handleTextInput(const char* text) {
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  if (loop.suppressText || keys[SDL_SCANCODE_LCTRL] || keys[SDL_SCANCODE_LALT]) return;
  std::string typed = text;
  if (loop.dropCaret) {
    typed = WithoutLeadingCarets(typed);
    loop.dropCaret = false;
    if (typed.empty()) return;
  }
  loop.consoleLine += typed;
  printConsoleLine();
  loop.consoleShown = true;
}

void TarnvelEngine::runConsoleLine() {
  g_console->print("%s", loop.consoleLine.c_str());
  if (ExecuteCommand(*g_cmdParser, loop.consoleLine) == CommandResult::EndProgram) loop.quit = true;
  layoutLabels();
  g_console->addHistory(loop.consoleLine);
  loop.consoleLine.clear();
  printConsoleLine();
}
