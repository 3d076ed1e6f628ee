// The engine object: window, renderer, pictures, sounds, labels and the user interface state between frames.
#pragma once

#include <SDL_rect.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/EngineCommandHost.h"
#include "engine/EngineGlobals.h"
#include "engine/EngineLabels.h"
#include "engine/EnginePictures.h"
#include "engine/EngineSound.h"
#include "engine/FrameLoopState.h"
#include "engine/PointerState.h"
#include "engine/RunState.h"
#include "engine/ScreenTextures.h"
#include "engine/ScreenshotRequest.h"
#include "engine/StartMap.h"
#include "engine/StartSettings.h"
#include "engine/ViewSwitches.h"
#include "ui/hud/Hud.h"
#include "ui/mapdialog/MapDialogPanel.h"
#include "ui/toolbar/Toolbar.h"
#include "ui/view/View.h"
#include "world/core/CA.h"
#include "world/core/MapKeeping.h"

class Map;
union SDL_Event;
struct SDL_KeyboardEvent;
struct KeyBinding;

class TarnvelEngine {
 public:
  // A start-up failure of init: no window, no renderer that fits, no screen textures, no font engine.
  struct Error {
    int32_t code = 0;
    std::string message;
  };

  static constexpr const char* DefaultTitle = "Tarnvel";

  // Start values and labels, no SDL call; the engine works through the simulation (a test's or g_ca).
  // keeping guards the exit save and the map dialog's leaving of a map not read whole and lends the
  // lock to the watchdog; without it (tests) the exit save goes through the simulation unguarded.
  explicit TarnvelEngine(CA& simulation = *g_ca, MapKeeping* keeping = nullptr);
  virtual ~TarnvelEngine();
  TarnvelEngine(const TarnvelEngine&) = delete;
  TarnvelEngine& operator=(const TarnvelEngine&) = delete;

  // Video, window on the display under the mouse, renderer, map, console, tiles, sound, background,
  // font engine, plug-in and screen buffers. Throws Error when the program cannot go on.
  void init(int32_t width, int32_t height, const char* title, uint32_t windowFlags);
  virtual void run();

  // (Re)allocates the overlay canvas and the screen textures for the current window size; false when
  // a texture cannot be made.
  bool createScreenBuffers();
  void updateWindowTitle();
  // The message line: the map at path was not taken, another running program holds it.
  void showMapInUse(const std::string& path);
  // The shutdown command's save of the map (the orderly end saves again) and the reply that says how
  // it went.
  std::string saveForShutdown();
  // Places the console labels and the monitor for the current window size.
  void layoutLabels();

  // The frame loop: one input event, routed to the map dialog, the toolbar, the view, the tools.
  void handleEvent(const SDL_Event& event);
  // One frame; true when the program is to end after it.
  bool frame(const std::atomic<int32_t>& running);
  static std::span<const KeyBinding> keyTable();  // engine/KeyTable.h
  // Draws the world texture and copies it to the window at the zoom factor.
  void drawWorld();
  // The tile layers onto the world texture: redrawn into the tile cache where their drawing changed,
  // then copied from it.
  void drawTiles(const SDL_Rect& drawn);

  // The map of this run: the engine draws and edits it, the simulation works on it (g_world).
  Map& map() { return *map_; }

  // --- what the active tool does to the world (window pixels) ---
  // Places one tile under the simulation lock.
  void placeToolTile(int col, int row, int kind, int layer);
  void clickTool(int x, int y, int layer, int kind);
  void applyTool(int layer, int kind);
  void setInfoCell(int x, int y);
  void animalClick(int button, int cellX, int cellY);
  // The active tool's previews on the world texture; the frame picks the one that shows.
  void drawInfoHighlight();
  void drawAnimalPreview();
  void drawTileCursor();

  // --- the window's parts ---
  MapDialogPanel mapDialog;  // "Karten speichern und laden"
  Hud hud;                   // minimap, clock line, Info panel, monitor
  View view;                 // zoom, scroll, middle drag, minimap jump
  Toolbar toolbar;           // toolbar, menus and speed bar; the active tool
  ScreenTextures screen;     // world picture, tile cache, snapshot and canvas textures
  FrameLoopState loop;       // the frame loop's own state, reset by run

  EngineSound sound;             // device, ambient water sound, key click
  ViewSwitches switches;         // grids, overlays, monitor, tool preview, fullscreen
  PointerState pointer;          // the mouse and the tiles the tool touched
  EngineLabels labels;           // console line, message line, console text
  EnginePictures pictures;       // background and the atlas frames
  ScreenshotRequest screenshot;  // taken at the end of the next frame
  StartSettings startSettings;   // from the command line
  RunState runState;             // pause, resize hand-over, screenplay, exit save
  // What the console commands ask of this engine; the program entry hands it to them (g_commandHost).
  EngineCommandHost commandHost{*this};

 private:
  std::unique_ptr<Map> map_;  // the map of this run; init points g_world at it
  CA& ca_;  // the simulation interface
  MapKeeping* keeping_;  // not owned; may be null

  void placeWindow(int32_t width, int32_t height, const char* title, uint32_t windowFlags);
  void setUpSound();
  void loadPlugin();
  void destroyScreenTextures();
  // placeToolTile for a caller that holds the simulation lock.
  void placeToolTileHeld(int col, int row, int kind, int layer);
  void printConsoleBanner();
  // Loads mapPath into outcome; a missing default map first becomes the default landscape. For a
  // missing file, what the window is to say about it.
  std::optional<MissingMapNotice> loadStartMap(LoadOutcome& outcome);
  // After the exit save: the window out of full screen, the canvas, snapshots and screen textures freed.
  void releaseBuffers();
  void toggleFullscreen();
  // Takes the renderer's real output size as the window size (g_windowWidth, g_windowHeight) and
  // its logical size; true when it differs from the one used so far.
  bool adoptOutputSize();
  // Screen buffers and labels for a new window size, with the refresh thread held off meanwhile.
  void rebuildForWindowSize();

  // Runs frames until one ends with quit set; running is the flag the threads share.
  void runFrames(const std::atomic<int32_t>& running);
  // The next input event, the screenplay's first; false when none is left.
  bool pollEvent(SDL_Event& event);
  void mouseMotion(int x, int y);
  void mouseButtonDown(int button, int x, int y);
  void mouseButtonUp(int button, int x, int y);
  void mouseWheel(int amount);
  void hoverUpdate(int x, int y);
  // The mouse buttons held now (SDL's button mask).
  uint32_t heldMouseButtons() const;
  // The key table's Ctrl row, then its plain row for the key.
  void handleKeyDown(const SDL_KeyboardEvent& key);
  void handleTextInput(const char* text);
  // Runs the console line (Return): echo, execute, history, empty line.
  void runConsoleLine();
  void printConsoleLine();
  // Up / Down in the shown console: the older or newer history line into the console line.
  void showHistoryLine(bool older);
  void playKeyClick() const;
  // PgUp / PgDn: the frame rate one up or down within its range, with a message.
  void stepFrameRate(int step);
  void showTimeLapse(double factor);
  // The message line for seconds x fps frames.
  void showMessage(int seconds, const char* format, ...) __attribute__((format(printf, 3, 4)));
  void clearTakenSeedTiles();

  // False for a paused frame that would show what the last drawn one showed; eventHandled says
  // whether the frame took an input event.
  bool frameNeedsDrawing(bool eventHandled) const;
  // While paused: asks the refresh thread to paint now when something that changes the picture may
  // have happened in this frame.
  void requestRepaintWhenPaused(bool somethingChanged);
  FrameSignature currentSignature() const;
  // Uploads a new render snapshot and copies the last one onto the world texture.
  void drawSnapshot();
  // The plug-in's canvas over the world: uploaded when it changed, copied when anything is on it.
  void drawCanvas(const SDL_Rect& drawn);
};

// The reason to refuse the start when the video driver SDL chose shows nothing (offscreen, dummy) and
// the user did not name it in SDL_VIDEODRIVER (requested); nothing otherwise.
std::optional<std::string> InvisibleVideoDriver(const char* driver, const char* requested);

// Side of the screen buffers for a window side: twice the window (the view at the smallest zoom,
// 0.5) plus 4, even; never beyond the renderer's largest texture (0: no limit).
int32_t ScreenBufferSide(int32_t windowSide, int32_t maxTextureSide);

// The locale of the environment with "C" numbers, and the text domain "tarnvel" in data/locale.
void SetUpLanguage();

// Closes audio, the font engine, renderer, window and SDL; the last call of the program.
void CloseMediaSystems();
