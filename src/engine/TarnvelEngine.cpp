// The engine's life: construction, initialisation of window and shared objects, fullscreen switch, destruction.
#include "engine/TarnvelEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <libintl.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "world/core/CA.h"
#include "world/map/Map.h"
#include "world/map/SavedMaps.h"
#include "console/CmdParser.h"
#include "console/ConsoleBuffer.h"
#include "console/LuaHook.h"
#include "engine/PassGate.h"
#include "engine/RendererChoice.h"
#include "engine/TimeLapse.h"
#include "engine/WindowTitle.h"
#include "platform/TerminationSignals.h"
#include "ui/paint/AnimalSpriteSource.h"
#include "ui/paint/MapScene.h"
#include "ui/plugin/Plugin.h"
#include "ui/paint/TileSet.h"
#include "util/Canvas.h"
#include "util/CorvanLog.h"
#include "util/DataFileLog.h"

namespace {
constexpr const char* BackgroundPath = "data/background.png";

std::unique_ptr<TextLabel> MakeLabel(int32_t x, int32_t y, int32_t width, int32_t height, int32_t font,
                                     int32_t fontSize, LabelColour background) {
  auto label = std::make_unique<TextLabel>();
  label->init(x, y, width, height, font, fontSize, background);
  return label;
}

// The plug-in draws on a cleared canvas of the drawn size.
void FitCanvasToView(SDL_Point drawn) {
  if (!g_canvas) return;
  g_canvas->width = uint32_t(drawn.x);
  g_canvas->height = uint32_t(drawn.y);
  std::fill_n(g_canvas->pixels, std::size_t(drawn.x) * std::size_t(drawn.y), 0u);
  g_canvasEdits.fetch_add(1, std::memory_order_release);
}

[[noreturn]] void Fail(const char* what) {
  throw TarnvelEngine::Error{0, std::string(what) + ": " + SDL_GetError()};
}

// The display that holds the mouse pointer, else display 0.
int DisplayUnderMouse() {
  int mouseX = 0, mouseY = 0;
  SDL_GetGlobalMouseState(&mouseX, &mouseY);
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
    if (mouseX >= bounds.x && mouseX < bounds.x + bounds.w && mouseY >= bounds.y && mouseY < bounds.y + bounds.h)
      return i;
  }
  return 0;
}
}  // namespace

TarnvelEngine::TarnvelEngine(CA& simulation, MapKeeping* keeping)
    : mapDialog({[](CA& ca, const std::string& path) {
                   const RefreshPaused paused;
                   return ca.loadMap(path);
                 },
                 [this] { updateWindowTitle(); },
                 [this] { return keeping_ && keeping_->lastStateLoadFailed(); }}),
      hud(g_windowWidth),
      view(g_mapScene, g_drawWidth, g_drawHeight, FitCanvasToView),
      toolbar({[this] { mapDialog.open(*map_); }, [this] { pointer.infoCell = {-1, -1}; },
               [this](int kind) {
                 if (kind < 0 || size_t(kind) >= pictures.tileSizes.size()) return;
                 const TileFrame& frame = pictures.tileSizes[size_t(kind)];
                 pointer.toolTileSize = {frame.width, frame.height};
               },
               [this] { runState.paused = !runState.paused.load(); },
               [this](int direction) { showTimeLapse(StepTimeLapse(ca_, direction)); }}),
      ca_(simulation),
      keeping_(keeping) {
  map_ = std::make_unique<Map>();
  const int32_t w = g_windowWidth, h = g_windowHeight;
  labels.consoleLine = MakeLabel(10, h - 30, w - 20, 22, TextLabel::ConsoleFont, 14, {0, 0, 0, 144});
  labels.message = MakeLabel(EngineLabels::kMessageX, EngineLabels::kMessageY, EngineLabels::kMessageWidth,
                             EngineLabels::kMessageHeight, TextLabel::BuiltInFont, 16, {0, 0, 0, 34});
  labels.message->setWrapping(true);
  labels.consoleText = MakeLabel(10, h - 30, w - 20, 22, TextLabel::ConsoleFont, 14, {0, 0, 0, 144});
}

void TarnvelEngine::placeWindow(int32_t width, int32_t height, const char* title, uint32_t windowFlags) {
  int position = SDL_WINDOWPOS_CENTERED_DISPLAY(DisplayUnderMouse());
  g_window = SDL_CreateWindow(title ? title : DefaultTitle, position, position, width, height, windowFlags);
  if (!g_window) Fail("Cannot create the window");
  g_renderer = CreateChosenRenderer(g_window);
  if (!g_renderer) Fail("Cannot create the renderer");
  // The screen buffers hold the view at zoom 1 (the window plus a margin of 4 pixels) at least.
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(g_renderer, &info) == 0 &&
      ((info.max_texture_width > 0 && width + 4 > info.max_texture_width) ||
       (info.max_texture_height > 0 && height + 4 > info.max_texture_height))) {
    throw Error{0, "Window size " + std::to_string(width) + "x" + std::to_string(height) +
                       " is too large: the renderer's textures are at most " +
                       std::to_string(info.max_texture_width) + "x" + std::to_string(info.max_texture_height) +
                       " pixels"};
  }
  SDL_RenderSetLogicalSize(g_renderer, width, height);
}

std::optional<std::string> InvisibleVideoDriver(const char* driver, const char* requested) {
  if (!driver) return std::nullopt;
  const std::string name = driver;
  if (name != "offscreen" && name != "dummy") return std::nullopt;
  // Asked for by name (the tests and headless runs do): the program runs without a screen on purpose.
  if (requested && SDL_strcasecmp(requested, driver) == 0) return std::nullopt;
  return "no display: SDL picked the video driver '" + name +
         "', which shows nothing (set DISPLAY, or SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy to run without a "
         "screen)";
}

void TarnvelEngine::init(int32_t width, int32_t height, const char* title, uint32_t windowFlags) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) Fail("Cannot start the video system");
  if (auto invisible = InvisibleVideoDriver(SDL_GetCurrentVideoDriver(), SDL_getenv("SDL_VIDEODRIVER")))
    throw Error{0, *invisible};
  tn::InstallTerminationSignals();
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  placeWindow(width, height, title, windowFlags);
  adoptOutputSize();

  // The CA interface reaches the engine's map through g_world.
  g_world = map_.get();
  view.showMap(map_.get());
  g_cmdParser = new CmdParser(true);
  g_luaHook = new LuaHook();
  g_console = new ConsoleBuffer(true);
  // The on-screen console shows the buffer's text in its label; the destructor unhooks it.
  g_consoleDisplay = [label = labels.consoleText.get()](const std::string& text) {
    label->printf("%s", text.c_str());
  };

  LoadTileSet(g_renderer, *map_, g_mapScene, pictures.tileSizes);
  g_canvasCallbacks = {CanvasSetPixel, CanvasClear};
  InstallAnimalSprites();
  setUpSound();
  switches.showToolPreview = true;
  SDL_RaiseWindow(g_window);
  pictures.background = LoadImageTexture(g_renderer, DataFileStream(BackgroundPath));
  if (!pictures.background.texture && g_renderer) DataFileNotLoaded(BackgroundPath, DataFileKind::Picture);
  if (TTF_Init() != 0) Fail("Cannot start the font engine");
  loadPlugin();
  if (!createScreenBuffers()) Fail("Cannot create the screen textures");
}

void TarnvelEngine::loadPlugin() { LoadStartPlugin(&g_canvasCallbacks); }

void SetUpLanguage() {
  std::setlocale(LC_ALL, "");
  // Numbers are written and read with a dot whatever the user's locale says.
  std::setlocale(LC_NUMERIC, "C");
  setenv("LANG", "de", 1);
  bindtextdomain("tarnvel", "./data/locale");
  textdomain("tarnvel");
}

void TarnvelEngine::updateWindowTitle() {
  if (!g_window) return;
  std::error_code error;
  const std::filesystem::path programDir = std::filesystem::current_path(error);
  std::string title = std::string(DefaultTitle) + " - " +
                      MapTitleName(map_->currentPath, programDir, startSettings.startDirectory);
  SDL_SetWindowTitle(g_window, title.c_str());
}

bool TarnvelEngine::adoptOutputSize() {
  int width = 0, height = 0;
  if (!g_renderer || SDL_GetRendererOutputSize(g_renderer, &width, &height) != 0 || width <= 0 || height <= 0)
    return false;
  // The window may have got another size than asked for (fullscreen without a window manager, a
  // screen smaller than the window): everything is laid out for the pixels the renderer really has.
  const bool changed = width != g_windowWidth || height != g_windowHeight;
  g_windowWidth = width;
  g_windowHeight = height;
  SDL_RenderSetLogicalSize(g_renderer, width, height);
  return changed;
}

void TarnvelEngine::rebuildForWindowSize() {
  // The refresh thread finishes a pass it has begun and begins none until the buffers are rebuilt.
  runState.resizing = true;
  g_refreshGate.close();
  if (!createScreenBuffers()) TN_LOG(LogError, "Cannot create the screen textures: %s", SDL_GetError());
  g_refreshGate.open();
  runState.resizing = false;
  layoutLabels();
}

void TarnvelEngine::toggleFullscreen() {
  if (switches.fullscreen) {
    SDL_SetWindowFullscreen(g_window, 0);
    SDL_SetWindowSize(g_window, startSettings.windowSize.x, startSettings.windowSize.y);
    switches.fullscreen = false;
  } else {
    SDL_SetWindowFullscreen(g_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_Delay(100);
    switches.fullscreen = true;
  }
  // A size the window system settles on later arrives as a size event (handleEvent).
  adoptOutputSize();
  rebuildForWindowSize();
}

TarnvelEngine::~TarnvelEngine() {
  ReleaseTilePictures(g_mapScene);
  view.showMap(nullptr);
  delete g_luaHook;
  delete g_cmdParser;
  delete g_console;
  // Nothing may reach the destroyed objects through the globals.
  if (g_world == map_.get()) g_world = nullptr;
  g_luaHook = nullptr;
  g_cmdParser = nullptr;
  g_console = nullptr;
  g_consoleDisplay = nullptr;
  destroyScreenTextures();
  ReleaseImage(pictures.background);
  if (sound.click) Mix_FreeChunk(sound.click);
  sound.click = nullptr;
}

void CloseMediaSystems() {
  if (Mix_QuerySpec(nullptr, nullptr, nullptr)) Mix_CloseAudio();
  Mix_Quit();
  if (TTF_WasInit()) TTF_Quit();
  if (g_renderer) SDL_DestroyRenderer(g_renderer);
  if (g_window) SDL_DestroyWindow(g_window);
  g_renderer = nullptr;
  g_window = nullptr;
  SDL_Quit();
}
