// Playing a screenplay: start gate, frame timing, the steps, console commands, interruption and the end.
#include "screenplay/DemoRunner.h"

#include <SDL_log.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/EngineGlobals.h"
#include "screenplay/ScreenplayVerdict.h"
#include "ui/window/NativeWindow.h"

namespace {
// An unset variable and one set to nothing both come back as an empty string, so callers switch a
// feature off by testing empty() alone.
std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Reply texts that plainly report a failed command.
constexpr const char* kFailureReplies[] = {"Unknown command", "not found",      "Invalid",       "Can't",
                                           "Cannot",          "Could not",      "value too high", "value too low",
                                           "Missing parameter"};

// Case-sensitive search anywhere in the reply: "Item not found" counts as a failure, "Not found"
// does not. An empty reply passes as success.
bool ReplyReportsFailure(const std::string& reply) {
  for (const char* text : kFailureReplies)
    if (reply.find(text) != std::string::npos) return true;
  return false;
}

bool IsMove(DemoStepKind kind) {
  return kind == DemoStepKind::Move || kind == DemoStepKind::MoveTile || kind == DemoStepKind::MoveTool ||
         kind == DemoStepKind::MoveMenu;
}

// Button 1 stands unless ParseMouseButton writes another. Press and release both ask here with the
// same step, so they name the same button.
uint8_t StepButton(const DemoStep& step) {
  uint8_t button = 1;
  ParseMouseButton(step.args, &button);
  return button;
}
}  // namespace

// The other constructor runs first and reads the environment; the parameter hides the member,
// hence this->.
DemoRunner::DemoRunner(TarnvelEngine* engine) : DemoRunner(MakeEngineDemoHost(engine)) { this->engine = engine; }

DemoRunner::DemoRunner(std::unique_ptr<DemoHost> host) : host_(std::move(host)) {
  // Tracing needs only the variable's presence, even an empty one; the three file names below
  // count only when not empty.
  traceOn_ = std::getenv("GUI_DEMO_TRACE") != nullptr;
  sceneFile_ = EnvironmentValue("GUI_DEMO_SCENES");
  startGateFile_ = EnvironmentValue("GUI_DEMO_START_GATE");
  windowIdFile_ = EnvironmentValue("GUI_DEMO_WINDOW_ID_FILE");
}

DemoRunner::~DemoRunner() { closeCaptionFont(); }

void DemoRunner::closeCaptionFont() {
  // The font engine may already be shut down when the runner outlives the engine.
  if (captionFont_ && TTF_WasInit()) TTF_CloseFont(captionFont_);
  // Cleared even when the font was not closed here, so the destructor after finish() finds nothing
  // left to close.
  captionFont_ = nullptr;
  captionFontSize_ = 0;
}

// 0 once the steps have run out, since no step is left to name.
int32_t DemoRunner::currentLine() const { return stepIndex_ < steps_.size() ? steps_[stepIndex_].line : 0; }

void DemoRunner::start(uint32_t nowMs) {
  state = DemoState::Running;
  startTime_ = now_ = nowMs;
  if (!sceneFile_.empty()) {
    // Opening for writing empties the file: logScene only appends, and scenes of an earlier run
    // would otherwise stay in it.
    FILE* file = std::fopen(sceneFile_.c_str(), "we");
    if (file) std::fclose(file);
    else SDL_Log("Demo: Szenendatei %s nicht schreibbar", sceneFile_.c_str());
  }
  cursor = {float(g_windowWidth * 0.5), float(g_windowHeight * 0.5)};
  host_->showSystemCursor(false);
}

void DemoRunner::writeWindowId() const {
  const std::optional<uint64_t> id = X11WindowId(g_window);
  if (!id) {
    SDL_Log("Demo: X11-Fenster-ID nicht verfügbar (%s)", windowIdFile_.c_str());
    return;
  }
  FILE* file = std::fopen(windowIdFile_.c_str(), "we");
  bool written = file && std::fprintf(file, "%llu\n", static_cast<unsigned long long>(*id)) > 0;
  // Buffered output may fail only when it is flushed, so the close counts towards success too.
  if (file && std::fclose(file) != 0) written = false;
  if (!written) SDL_Log("Demo: Fenster-ID-Datei %s nicht schreibbar", windowIdFile_.c_str());
}

void DemoRunner::update(uint32_t nowMs) {
  if (state == DemoState::Waiting) {
    // Stands before the gate, so the id is on disk while the gate still holds the screenplay. It
    // is tried once: the flag is set even if the write failed.
    if (!windowIdFile_.empty() && !windowIdReported_ && host_->hasWindow()) {
      writeWindowId();
      windowIdReported_ = true;
    }
    if (!startGateFile_.empty()) {
      // The screenplay waits while whoever started the program keeps the gate file.
      if (FILE* gate = std::fopen(startGateFile_.c_str(), "re")) {
        std::fclose(gate);
        return;
      }
    }
    start(nowMs);
  }
  if (state != DemoState::Running) return;

  ++frameCount_;
  // The 32-bit subtraction survives the wrap of the millisecond counter: from 4294967290 to 10
  // gives 16 ms. The cap makes a stalled frame count 0.25 s at most, so a long stall does not
  // swallow whole steps.
  const double dt = std::min(double(uint32_t(nowMs - now_)) / 1000.0, kLargestFrameStep);
  now_ = nowMs;
  clickFlash = std::max(0.0, clickFlash - dt);
  // Counted before the loop, so a step started further down begins at 0 and gets its first share
  // of time in the next frame.
  if (stepActive_) stepElapsed_ += dt;

  // Several steps may pass in one frame: those that end at once and push no events follow each
  // other here. A step with time left returns and goes on in the next frame.
  for (;;) {
    if (stepActive_) {
      if (stepIndex_ >= steps_.size()) break;
      if (!advanceActiveStep()) return;
      stepActive_ = false;
      ++stepIndex_;
    } else {
      // The next step waits until the frame loop has taken every queued event.
      if (!events_.empty()) return;
      // Reached only with an empty queue, so the last step's events are taken before the play
      // ends.
      if (stepIndex_ >= steps_.size()) break;
      stepActive_ = true;
      stepElapsed_ = 0.0;
      startStep(steps_[stepIndex_]);
    }
    // A finish step, a failed command or a command that ends the program has already set its end
    // state; going on would overwrite it with PlayedToEnd.
    if (state != DemoState::Running) return;
  }
  // Without a finish step the program keeps running and the user takes over; a test mode has nobody
  // to take over, so it ends, and says that the screenplay had no finish.
  finish(DemoState::PlayedToEnd);
  if (quitWhenDone) {
    SDL_Log("Demo: Das Drehbuch endete ohne finish");
    quitRequested = true;
  }
}

bool DemoRunner::advanceActiveStep() {
  const DemoStep& step = steps_[stepIndex_];
  const double d = stepDuration_;
  const double r = d > 0.0 ? stepElapsed_ / d : 0.0;
  // Past the end the curve below would turn back: 0.6 s of a 0.5 s step gives r = 1.2 and h =
  // 0.864. completeStep therefore sets the exact target; it also serves steps without duration,
  // where r means nothing.
  if (d <= 0.0 || r > 1.0) {
    completeStep(step);
    return true;
  }
  // Eases in and out: r = 0.25 gives h = 0.15625, 0.5 gives 0.5 and 1 gives exactly 1.
  const double h = (3.0 - 2.0 * r) * r * r;
  if (IsMove(step.kind)) {
    moveAlong(h);
    return r >= 1.0;
  }
  switch (step.kind) {
    case DemoStepKind::Wait: return r >= 1.0;
    case DemoStepKind::Click:
      // The button went down in startStep and stays down until the hold time is over.
      if (r < 1.0) return false;
      pushMouseButton(StepButton(step), false);
      return true;
    case DemoStepKind::Camera:
      host_->scrollTo(cameraFromX_ + (cameraToX_ - cameraFromX_) * h, cameraFromY_ + (cameraToY_ - cameraFromY_) * h);
      if (r < 1.0) return false;
      moveCursorTo(cursor);
      return true;
    default: return true;
  }
}

void DemoRunner::completeStep(const DemoStep& step) {
  if (IsMove(step.kind)) {
    moveAlong(1.0);
  } else if (step.kind == DemoStepKind::Click) {
    pushMouseButton(StepButton(step), false);
  } else if (step.kind == DemoStepKind::Camera) {
    host_->scrollTo(cameraToX_, cameraToY_);
    // What lies under the cursor is looked at again.
    moveCursorTo(cursor);
  }
}

void DemoRunner::startStep(const DemoStep& step) {
  if (traceOn_) trace(step);
  viaPoint = false;
  stepDuration_ = 0.0;
  // Ends a step in the frame it starts. A step that does not call this stays active, and update()
  // moves the index on once advanceActiveStep returns true; doing both would skip a step.
  auto done = [this] {
    stepActive_ = false;
    ++stepIndex_;
  };
  double number = 0.0;
  int32_t x = 0, y = 0;
  switch (step.kind) {
    case DemoStepKind::Scene:
      SDL_Log("Demo-Szene: %s", step.args[0].c_str());
      if (!sceneFile_.empty()) {
        logScene(step.args[0]);
      } else {
        caption = step.args[0];
        captionStart = now_;
      }
      done();
      break;
    case DemoStepKind::Wait:
      ParseDemoNumber(step.args[0], &number);
      // A speedFactor of 2 turns a wait of 3 seconds into 1.5.
      stepDuration_ = number / speedFactor;
      break;
    case DemoStepKind::Move:
      ParseDemoInteger(step.args[0], &x);
      ParseDemoInteger(step.args[1], &y);
      planMove(step, x, y, 2);
      break;
    case DemoStepKind::MoveTile: startMoveTile(step); break;
    case DemoStepKind::MoveTool: startMoveTool(step); break;
    case DemoStepKind::MoveMenu: startMoveMenu(step); break;
    case DemoStepKind::MouseSpeed:
      ParseDemoNumber(step.args[0], &mouseSpeed);
      done();
      break;
    case DemoStepKind::Click:
      pushMouseButton(StepButton(step), true);
      // Only the press is queued here; the release follows from advanceActiveStep or completeStep
      // when this time is over.
      stepDuration_ = kClickHold / speedFactor;
      break;
    case DemoStepKind::MouseDown:
    case DemoStepKind::MouseUp:
      pushMouseButton(StepButton(step), step.kind == DemoStepKind::MouseDown);
      done();
      break;
    case DemoStepKind::Wheel: {
      ParseDemoInteger(step.args[0], &y);
      SDL_Event event = newEvent(SDL_MOUSEWHEEL);
      event.wheel.windowID = host_->windowId();
      event.wheel.x = 0;
      event.wheel.y = y;
      event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
      event.wheel.mouseX = int32_t(std::lround(cursor.x));
      event.wheel.mouseY = int32_t(std::lround(cursor.y));
      pushEvent(event);
      done();
      break;
    }
    case DemoStepKind::Key:
      pushKey(step.args[0]);
      done();
      break;
    case DemoStepKind::Type: {
      SDL_Event event = newEvent(SDL_TEXTINPUT);
      event.text.windowID = host_->windowId();
      // SDL's text field holds 32 bytes: at most 31 of the text, the last one kept for the
      // terminator.
      const std::size_t length = std::min<std::size_t>(step.args[0].size(), 31);
      std::copy_n(step.args[0].data(), length, event.text.text);
      event.text.text[length] = '\0';
      pushEvent(event);
      done();
      break;
    }
    case DemoStepKind::Cmd:
      runCommandStep(step);
      // After an end or a failure the index stays on the command's line.
      if (state == DemoState::Running) done();
      break;
    case DemoStepKind::Camera: startCamera(step); break;
    case DemoStepKind::Zoom:
      ParseDemoNumber(step.args[0], &number);
      // The argument is a percentage, 150 meaning a factor of 1.5; the middle of the window stays
      // in place.
      host_->zoomTo(number / 100.0, g_windowWidth / 2, g_windowHeight / 2);
      moveCursorTo(cursor);
      done();
      break;
    case DemoStepKind::Finish:
      finish(DemoState::PlayedToEnd);
      quitRequested = true;
      break;
  }
}

void DemoRunner::runCommandStep(const DemoStep& step) {
  const std::string& line = step.args[0];
  std::string reply;
  if (host_->runCommand(line, &reply) == CommandResult::EndProgram) {
    finish(DemoState::PlayedToEnd);
    quitRequested = true;
    return;
  }
  if (traceOn_ && !reply.empty()) SDL_Log("Demo-Trace Konsole: %s", reply.c_str());
  if (ReplyReportsFailure(reply)) {
    // Only the reply's first line goes into the message; without a line break find gives npos and
    // substr takes it all.
    fail("Konsolenbefehl \"" + line + "\": " + reply.substr(0, reply.find('\n')));
  }
}

void DemoRunner::startCamera(const DemoStep& step) {
  int32_t column = 0, row = 0;
  ParseDemoInteger(step.args[0], &column);
  ParseDemoInteger(step.args[1], &row);
  const double zoom = host_->zoomFactor();
  cameraFromX_ = host_->viewX();
  cameraFromY_ = host_->viewY();
  // Puts the tile's centre in the middle of the window. Column 100 at width 800 and zoom 2: 100.5
  // * 16 = 1608, less half the visible 400 world pixels, gives a left edge of 1408.
  cameraToX_ = (column + 0.5) * kTileSize - 0.5 * g_windowWidth / zoom;
  cameraToY_ = (row + 0.5) * kTileSize - 0.5 * g_windowHeight / zoom;
  double seconds = kCameraGlide;
  if (step.args.size() > 2) ParseDemoNumber(step.args[2], &seconds);
  stepDuration_ = seconds / speedFactor;
}

void DemoRunner::finish(DemoState endState) {
  // A button still held would leave the program in a drag nobody ends. The releases are still
  // delivered after the state changes, as pollEvent does not look at it.
  for (uint8_t button = 1; button <= 3; ++button)
    if (heldButtons & (1u << (button - 1))) pushMouseButton(button, false);
  state = endState;
  caption.clear();
  closeCaptionFont();
  host_->showSystemCursor(true);
}

void DemoRunner::fail(const std::string& message) {
  // Composed first, while stepIndex_ still points at the failing step.
  errorText = "Zeile " + std::to_string(currentLine()) + ": " + message;
  SDL_Log("Demo-Fehler in %s", errorText.c_str());
  finish(DemoState::Failed);
  quitRequested = true;
}

void DemoRunner::trace(const DemoStep& step) const {
  SDL_Log("Demo-Trace Zeile %d: %s | Frame %u, %u ms | Fenster %dx%d | Cursor %d,%d | Kamera %.0f,%.0f Zoom %.2f",
          int(step.line), DemoStepText(step).c_str(), unsigned(frameCount_), unsigned(now_), int(g_windowWidth),
          int(g_windowHeight), int(std::lround(cursor.x)), int(std::lround(cursor.y)), host_->viewX(),
          host_->viewY(), host_->zoomFactor());
}

void DemoRunner::logScene(const std::string& name) const {
  FILE* file = std::fopen(sceneFile_.c_str(), "ae");
  // Milliseconds since the start of play, a tab and the name, one scene a line.
  bool written = file && std::fprintf(file, "%u\t%s\n", unsigned(now_ - startTime_), name.c_str()) > 0;
  if (file && std::fclose(file) != 0) written = false;
  if (!written) SDL_Log("Demo: Szenendatei %s nicht schreibbar", sceneFile_.c_str());
}

int DemoRunner::exitStatus() const { return VerdictOf(state, quitWhenDone).status; }

// Outside play everything passes. During play the user's motion, wheel, text and button releases
// are dropped, so they do not mix with the screenplay's own input.
bool DemoRunner::filterUserEvent(const SDL_Event& event) {
  if (state != DemoState::Running) return true;
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_MOUSEBUTTONDOWN:
      // The key or click itself still reaches the program.
      SDL_Log("Demo durch Benutzereingabe unterbrochen");
      // Ends the play without quitRequested, so this alone does not ask the program to close.
      finish(DemoState::Interrupted);
      return true;
    case SDL_TEXTINPUT:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL: return false;
    default: return true;
  }
}

// Leaves out untouched when nothing is queued. update() starts no further step until this has
// emptied the queue.
bool DemoRunner::pollEvent(SDL_Event* out) {
  if (events_.empty()) return false;
  *out = events_.front();
  events_.pop_front();
  return true;
}
