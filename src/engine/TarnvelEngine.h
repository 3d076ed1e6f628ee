// The engine object: window, renderer, pictures, sounds, labels and the user interface state between frames.
#pragma once

#include <SDL_rect.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ui/sound/AmbientWaterSound.h"
#include "engine/EngineGlobals.h"
#include "engine/FrameLoopState.h"
#include "ui/hud/Hud.h"
#include "ui/mapdialog/MapDialogPanel.h"
#include "ui/paint/ImageTexture.h"
#include "ui/text/TextLabel.h"
#include "ui/view/View.h"
#include "ui/paint/TileDrawBlocks.h"
#include "ui/paint/TileDrawList.h"
#include "world/map/SavedMaps.h"
#include "world/map/TileAtlas.h"

struct SDL_Texture;
union SDL_Event;
struct SDL_KeyboardEvent;
class DemoRunner;
struct KeyBinding;

class TarnvelEngine {
 public:
  // A start-up failure of init: no window, no renderer that fits, no screen textures, no font engine.
  struct Error {
    int32_t code = 0;
    std::string message;
  };

  static constexpr const char* DefaultTitle = "Tarnvel";

  // Sets the members to their start values and makes the labels; no SDL call.
  TarnvelEngine();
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
  void toggleFullscreen();
  // Takes the renderer's real output size as the window size (g_windowWidth, g_windowHeight) and
  // its logical size; true when it differs from the one used so far.
  bool adoptOutputSize();
  // Screen buffers and labels for a new window size, with the refresh thread held off meanwhile.
  void rebuildForWindowSize();
  // Places the console labels and the monitor for the current window size.
  void layoutLabels();

  // Mouse events of the frame loop.
  void mouseMotion(int x, int y);
  void mouseButtonDown(int button, int x, int y);
  void mouseButtonUp(int button, int x, int y);
  void mouseWheel(int amount);

  // --- frame loop and keyboard ---
  // Runs frames until one ends with quit set; running is the flag the threads share.
  void runFrames(const std::atomic<int32_t>& running);
  // One frame; true when the program is to end after it.
  bool frame(const std::atomic<int32_t>& running);
  // The next input event, the screenplay's first; false when none is left.
  bool pollEvent(SDL_Event& event);
  void handleEvent(const SDL_Event& event);
  // The key table's Ctrl row, then its plain row for the key (engine/KeyTable.h).
  void handleKeyDown(const SDL_KeyboardEvent& key);
  static std::span<const KeyBinding> keyTable();
  void handleTextInput(const char* text);
  // Runs the console line (Return): echo, execute, history, empty line.
  void runConsoleLine();
  // The message line for seconds x fps frames.
  void showMessage(int seconds, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // Draws the world texture and copies it to the window at the zoom factor.
  void drawWorld();
  // The tile layers onto the world texture: redrawn into tileTexture where their drawing changed,
  // then copied from it.
  void drawTiles(const SDL_Rect& drawn);
  // False for a paused frame that would show what the last drawn one showed; eventHandled says
  // whether the frame took an input event.
  bool frameNeedsDrawing(bool eventHandled) const;
  // While paused: asks the refresh thread to paint now when something that changes the picture may
  // have happened in this frame.
  void requestRepaintWhenPaused(bool somethingChanged);
  FrameSignature currentSignature() const;
  // The plug-in's canvas over the world: uploaded when it changed, copied when anything is on it.
  void drawCanvas(const SDL_Rect& drawn);
  // Uploads a new render snapshot and copies the last one onto the world texture.
  void drawSnapshot();

  // --- toolbar, speed bar and tools (window pixels) ---
  SDL_Rect toolRect(int row) const;
  bool isOverToolbar(int x, int y) const;
  int toolAt(int x, int y) const;
  SDL_Rect subChoiceRect(int index) const;
  int subChoiceAt(int x, int y) const;
  SDL_Rect speciesRect(int index) const;
  int speciesAt(int x, int y) const;
  int speedButtonAt(int x, int y) const;
  // The index of the caption in the open row's sub-choices, or in the open group's species list.
  int subChoiceByName(const std::string& caption) const;
  int speciesByName(const std::string& name) const;
  // The row's code; for the ground row the ground kind in use.
  int toolCodeOfRow(int row) const;
  void placeToolTile(int col, int row, int kind, int layer);
  void clickTool(int x, int y, int layer, int kind);
  void applyTool(int layer, int kind);
  void setInfoCell(int x, int y);
  void toolbarClick(int row);
  // A left click on a sub-choice or species entry of the open row.
  void menuClick(int subChoiceIndex, int speciesIndex);
  void speedBarClick(int button);
  void animalClick(int button, int cellX, int cellY);
  void closeToolMenus();
  // Hover state of toolbar, menus and speed bar for the mouse at (x, y).
  void toolbarHover(int x, int y);
  // The mouse buttons held now (SDL's button mask).
  uint32_t heldMouseButtons() const;

  // --- drawing of toolbar, speed bar, previews, overlays and panels ---
  void drawSpeedBar();
  void drawToolbar();
  void drawToolMenus();
  void drawAnimalPreview();
  void drawInfoHighlight();
  void drawTileCursor();

  // --- sound, window flags, speed bar, toolbar choices and labels, screenshot request ---
  bool soundAvailable = false;
  std::atomic<bool> resizing{false};
  std::atomic<bool> paused{false};
  int32_t hoveredSpeedButton = -1;
  std::unique_ptr<TextLabel> speedLabel;
  double shownTimeLapse = -1.0;
  AmbientWaterSound ambientSound;
  bool showGrid = false;
  bool showCellGrid = false;
  std::atomic<bool> showLayerOverlay{false};  // the refresh thread reads it
  bool showSpriteMask = false;
  bool showToolPreview = false;  // set by init
  bool showToolbar = true;
  int32_t hoveredTool = -1;
  std::unique_ptr<TextLabel> captionLabel;
  bool infoMode = false;
  int32_t placingAnimalGroup = -1;
  int32_t lastAnimalGroup = 0;
  std::array<int32_t, 6> speciesChoice{};
  int32_t openAnimalGroup = -1;
  int32_t hoveredSpecies = -1;
  std::array<std::unique_ptr<TextLabel>, 8> speciesLabels;  // made on first use
  std::string screenshotPath;
  SDL_Point infoCell{-1, -1};
  std::array<int32_t, 32> subChoice{};
  int32_t openToolRow = -1;
  int32_t hoveredSubChoice = -1;
  std::array<std::unique_ptr<TextLabel>, 8> subChoiceLabels;  // made on first use
  MapDialogPanel mapDialog;  // "Karten speichern und laden"
  Hud hud;                   // minimap, clock line, Info panel, monitor
  View view;                 // zoom, scroll, middle drag, minimap jump
  bool fullscreen = false;
  SDL_Texture* worldTexture = nullptr;
  SDL_Texture* tileTexture = nullptr;  // the tile layers over the sky as last drawn
  TileDrawList tileDraws;              // this frame's tile drawing
  TileDrawList cachedTileDraws;        // the drawing tileTexture holds
  SDL_Rect cachedTileArea{0, 0, 0, 0};
  TileDrawBlocks tileBlocks;           // tileDraws binned, when compared block by block
  TileDrawBlocks cachedTileBlocks;     // cachedTileDraws binned
  std::vector<int> changedTileBlocks;
  bool tileTextureValid = false;
  SDL_Texture* snapshotTexture = nullptr;
  SDL_Rect snapshotRect{0, 0, 0, 0};
  std::vector<SDL_Rect> snapshotParts;  // of the uploaded frame: what shows of it (SnapshotParts.h)
  int32_t currentTool = 0;
  SDL_Point hoverTilePixel{0, 0};
  SDL_Point toolTileSize{0, 0};
  SDL_Point clickTile{0, 0};
  SDL_Point hoverTile{0, 0};
  SDL_Point mousePos{0, 0};
  SDL_Point lastPaintedTile{-1, -1};
  std::unique_ptr<TextLabel> consoleLineLabel;
  std::unique_ptr<TextLabel> messageLabel;
  std::unique_ptr<TextLabel> consoleTextLabel;
  ImageTexture backgroundPicture{};
  SDL_Texture* canvasTexture = nullptr;
  bool canvasUploaded = false;  // canvasTexture holds the canvas as it was at canvasUploadedEdits
  uint64_t canvasUploadedEdits = 0;
  SDL_Rect canvasUploadedArea{0, 0, 0, 0};
  bool canvasInked = false;  // a pixel of the uploaded canvas is not fully transparent
  std::vector<TileFrame> tileSizes;  // the atlas frames, one per tile kind
  bool fullscreenWanted = true;
  std::string mapPath = "data/game.map";
  SDL_Point windowSize{1024, 768};
  DemoRunner* demoRunner = nullptr;  // not owned
  FrameLoopState loop;               // the frame loop's own state, reset by run

  // --- lists the overlays and the minimap keep between frames, with the version last received ---

 private:
  void placeWindow(int32_t width, int32_t height, const char* title, uint32_t windowFlags);
  void setUpSound();
  void loadPlugin();
  void destroyScreenTextures();
  void printConsoleBanner();
  void saveAndReleaseBuffers();

 public:
  // The map of this run could not be written at the end: the program ends with status 1.
  bool exitSaveFailed = false;

 private:
  void playKeyClick() const;
  void printConsoleLine();
  // PgUp / PgDn: the frame rate one up or down within its range, with a message.
  void stepFrameRate(int step);
  // Up / Down in the shown console: the older or newer history line into the console line.
  void showHistoryLine(bool older);
  void showTimeLapse(double factor);
  void clearTakenSeedTiles();
  void hoverUpdate(int x, int y);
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
