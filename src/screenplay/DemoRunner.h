// The screenplay runner: parses a screenplay and plays it as synthetic input inside the running program.
#pragma once

#include <SDL_events.h>
#include <SDL_rect.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "console/CmdParser.h"
#include "engine/FrameScript.h"
#include "screenplay/Screenplay.h"

class TarnvelEngine;
struct SDL_Renderer;
struct _TTF_Font;

enum class DemoState : int32_t { Waiting = 0, Running = 1, PlayedToEnd = 2, Failed = 3, Interrupted = 4 };

// What a screenplay acts on besides its own events: the view, the toolbar, the console, the window.
// The program's engine is one host; tests play screenplays against their own.
class DemoHost {
 public:
  virtual ~DemoHost() = default;

  virtual bool hasWindow() const = 0;
  virtual uint32_t windowId() const = 0;
  virtual void showSystemCursor(bool shown) = 0;

  // View position in world pixels and zoom factor.
  virtual double viewX() const = 0;
  virtual double viewY() const = 0;
  virtual double zoomFactor() const = 0;
  virtual void scrollTo(double x, double y) = 0;
  // Sets the zoom level nearest to factor, keeping the window point (windowX, windowY) fixed.
  virtual void zoomTo(double factor, int windowX, int windowY) = 0;

  // The toolbar, speed bar and minimap; rectangles in window pixels, -1 for "none".
  virtual bool toolbarShown() const = 0;
  virtual int toolIndexByName(const std::string& caption) const = 0;
  virtual SDL_Rect toolRect(int row) const = 0;
  virtual int openToolRow() const = 0;
  virtual int subChoiceByName(const std::string& caption) const = 0;
  virtual SDL_Rect subChoiceRect(int index) const = 0;
  virtual int speciesByName(const std::string& caption) const = 0;
  virtual SDL_Rect speciesRect(int index) const = 0;
  virtual int subChoiceAt(int x, int y) const = 0;
  virtual bool isOverToolbar(int x, int y) const = 0;
  virtual int speedButtonAt(int x, int y) const = 0;
  virtual bool minimapShown() const = 0;
  virtual SDL_Rect minimapRect() const = 0;

  // Runs one line of the on-screen console; reply is what the command printed.
  virtual CommandResult runCommand(const std::string& line, std::string* reply) = 0;
};

// The host of the running program: the engine, its toolbar and the on-screen console parser.
std::unique_ptr<DemoHost> MakeEngineDemoHost(TarnvelEngine* engine);

struct DemoPoint {
  float x = 0.0f, y = 0.0f;
};

class DemoRunner final : public FrameScript {
 public:
  static constexpr double kInitialMouseSpeed = 500.0;
  static constexpr double kShortestMove = 0.5;
  static constexpr double kLongestMove = 2.0;
  static constexpr double kClickHold = 0.12;
  static constexpr double kClickFlash = 0.35;
  static constexpr double kCameraGlide = 1.5;
  static constexpr double kLargestFrameStep = 0.25;
  static constexpr double kTileSize = 16.0;
  static constexpr std::uintmax_t kLargestScreenplayBytes = 1u << 20;

  // Reads GUI_DEMO_TRACE, GUI_DEMO_SCENES, GUI_DEMO_START_GATE and GUI_DEMO_WINDOW_ID_FILE once.
  explicit DemoRunner(TarnvelEngine* engine);
  explicit DemoRunner(std::unique_ptr<DemoHost> host);
  ~DemoRunner();
  DemoRunner(const DemoRunner&) = delete;
  DemoRunner& operator=(const DemoRunner&) = delete;

  // --- parsing ---
  // Reads and parses the file; on failure errorText holds the message and no step is kept.
  bool load(const std::string& path);
  bool parse(const std::string& text);
  bool parseLine(const std::string& line, int lineNumber);
  // Sets errorText to "Zeile N: message"; returns false.
  bool lineError(const std::string& message);

  // --- playing (main thread) ---
  // Once per frame after the frame's events were handled, with SDL_GetTicks().
  void update(uint32_t nowMs) override;
  // The oldest synthetic event; the frame loop asks before the real event queue.
  bool pollEvent(SDL_Event* out) override;
  // For each real event: false drops it. A real key or button press interrupts the screenplay.
  bool filterUserEvent(const SDL_Event& event) override;
  // The screenplay cursor, the click flash and the scene caption; the frame's last drawing.
  void drawOverlay(SDL_Renderer* renderer) override;
  void drawCaption(SDL_Renderer* renderer);

  // The frame loop's questions (engine/FrameScript.h), answered from the fields below.
  bool playing() const override { return state == DemoState::Running; }
  bool endRequested() const override { return quitRequested; }
  bool testMode() const override { return quitWhenDone; }
  int exitStatus() const override;
  uint32_t mouseButtonsHeld() const override { return heldButtons; }

  const std::vector<DemoStep>& steps() const { return steps_; }
  std::size_t queuedEvents() const { return events_.size(); }
  std::size_t stepIndex() const { return stepIndex_; }

  TarnvelEngine* engine = nullptr;
  std::string errorText;
  DemoState state = DemoState::Waiting;
  bool quitRequested = false;
  // Test mode: the program also ends when the steps run out, since nobody is there to take over.
  bool quitWhenDone = false;
  double speedFactor = 1.0;
  double mouseSpeed = kInitialMouseSpeed;
  DemoPoint cursor;
  bool viaPoint = false;
  DemoPoint via;
  uint32_t heldButtons = 0;  // bit b - 1 while the screenplay holds SDL mouse button b
  double clickFlash = 0.0;   // seconds of click flash left
  std::string caption;
  uint32_t captionStart = 0;

 private:
  void start(uint32_t nowMs);
  void startStep(const DemoStep& step);
  // True when the active step is over; false when it goes on in a later frame.
  bool advanceActiveStep();
  void completeStep(const DemoStep& step);
  void runCommandStep(const DemoStep& step);
  void startMoveTile(const DemoStep& step);
  void startMoveTool(const DemoStep& step);
  void startMoveMenu(const DemoStep& step);
  void startCamera(const DemoStep& step);
  void planMove(const DemoStep& step, int x, int y, std::size_t durationArg);
  void moveAlong(double h);
  void moveCursorTo(DemoPoint point);
  void pushMouseButton(uint8_t button, bool down);
  void pushKey(const std::string& word);
  void pushEvent(SDL_Event event);
  SDL_Event newEvent(uint32_t type) const;
  // The X11 window id into the GUI_DEMO_WINDOW_ID_FILE file; a log line on drivers without one.
  void writeWindowId() const;
  void finish(DemoState endState);
  void fail(const std::string& message);
  void trace(const DemoStep& step) const;
  void logScene(const std::string& name) const;
  void closeCaptionFont();
  // The running step's line, for messages.
  int32_t currentLine() const;

  std::unique_ptr<DemoHost> host_;
  std::vector<DemoStep> steps_;
  int parseLineNumber_ = 0;
  std::size_t stepIndex_ = 0;
  bool stepActive_ = false;
  bool traceOn_ = false;
  std::string sceneFile_;
  std::string startGateFile_;
  std::string windowIdFile_;
  bool windowIdReported_ = false;
  uint32_t startTime_ = 0;
  uint32_t now_ = 0;
  uint32_t frameCount_ = 0;
  double stepElapsed_ = 0.0;
  double stepDuration_ = 0.0;
  DemoPoint moveFrom_, moveTo_;
  double cameraFromX_ = 0.0, cameraFromY_ = 0.0, cameraToX_ = 0.0, cameraToY_ = 0.0;
  std::deque<SDL_Event> events_;
  _TTF_Font* captionFont_ = nullptr;
  int32_t captionFontSize_ = 0;
};
