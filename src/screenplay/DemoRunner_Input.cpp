// The screenplay's hands: cursor glides to pixels, tiles and toolbar entries, and its synthetic events.
#include <SDL_keyboard.h>

#include <algorithm>
#include <cmath>

#include "screenplay/DemoRunner.h"
#include "engine/EngineGlobals.h"
#include "ui/window/PointInRect.h"

namespace {
// Turns screenplay steps into cursor glides and queued SDL events. A start method resolves its
// tile or toolbar row to a window pixel and hands it to planMove, which stores both ends and the
// duration; moveAlong then places the cursor for a share of the path, and moveCursorTo queues the
// motion. Cursor, held buttons and the optional via point are shared state, and via must be set
// before planMove, which counts the detour. Buttons and keys join the same queue, so they keep
// their order with the motions.
float Distance(DemoPoint a, DemoPoint b) { return float(std::hypot(double(b.x) - a.x, double(b.y) - a.y)); }

// The share is not clamped: 0 gives a, 1 gives b, and values beyond would overshoot.
DemoPoint Between(DemoPoint a, DemoPoint b, double share) {
  return {float(a.x + (b.x - a.x) * share), float(a.y + (b.y - a.y) * share)};
}

int32_t Pixel(float value) { return int32_t(std::lround(value)); }

// The halves are integer divisions, so the centre is a whole pixel and the callers' int casts lose
// nothing: x 10 with width 25 gives 22.
DemoPoint Centre(const SDL_Rect& rect) { return {float(rect.x + rect.w / 2), float(rect.y + rect.h / 2)}; }
}  // namespace

SDL_Event DemoRunner::newEvent(uint32_t type) const {
  SDL_Event event;
  // Fields that a caller does not set are then 0 instead of leftover stack contents.
  SDL_zero(event);
  event.type = type;
  return event;
}

void DemoRunner::pushEvent(SDL_Event event) { events_.push_back(event); }

// durationArg is the index where the step's words may hold a time: 2 after two coordinates, 1
// after a caption.
void DemoRunner::planMove(const DemoStep& step, int x, int y, std::size_t durationArg) {
  if (x < 0 || x >= g_windowWidth || y < 0 || y >= g_windowHeight) {
    fail("Ziel " + std::to_string(x) + "," + std::to_string(y) + " liegt außerhalb des Fensters");
    return;
  }
  moveFrom_ = cursor;
  moveTo_ = {float(x), float(y)};
  double length = Distance(moveFrom_, moveTo_);
  // The detour counts as the sum of both legs, so that the cursor keeps its speed on it.
  if (viaPoint) length = double(Distance(moveFrom_, via)) + Distance(via, moveTo_);
  double seconds = 0.0;
  // A written time is taken as it is, also below the shortest move; only the time worked out from
  // length and speed is clamped.
  if (step.args.size() > durationArg) ParseDemoNumber(step.args[durationArg], &seconds);
  else seconds = std::clamp(length / mouseSpeed, kShortestMove, kLongestMove);
  // The factor shortens written and computed times alike: at 2, a glide of 1 s takes 0.5 s.
  stepDuration_ = seconds / speedFactor;
}

// h is the share of the whole path, not of one leg. With legs of 30 and 70, h 0.5 means 50
// travelled, which is 20/70 of the second leg.
void DemoRunner::moveAlong(double h) {
  if (!viaPoint) {
    moveCursorTo(Between(moveFrom_, moveTo_, h));
    return;
  }
  const double first = Distance(moveFrom_, via), second = Distance(via, moveTo_);
  const double travelled = (first + second) * h;
  // A leg of length 0 is passed over, as its share would divide by 0; when both are 0 the cursor
  // goes straight to the target.
  if (travelled <= first && first > 0.0) moveCursorTo(Between(moveFrom_, via, travelled / first));
  else if (second > 0.0) moveCursorTo(Between(via, moveTo_, (travelled - first) / second));
  else moveCursorTo(moveTo_);
}

void DemoRunner::moveCursorTo(DemoPoint point) {
  // The old pixel must be read before cursor is overwritten. Differences are taken between rounded
  // pixels, so going from 10.4 to 10.6 reports a step of 1.
  const int32_t oldX = Pixel(cursor.x), oldY = Pixel(cursor.y);
  cursor = point;
  SDL_Event event = newEvent(SDL_MOUSEMOTION);
  event.motion.windowID = host_->windowId();
  event.motion.state = heldButtons;
  event.motion.x = Pixel(point.x);
  event.motion.y = Pixel(point.y);
  event.motion.xrel = event.motion.x - oldX;
  event.motion.yrel = event.motion.y - oldY;
  // A glide queues at most one motion a frame; with a button held every motion counts (painting).
  if (!events_.empty() && events_.back().type == SDL_MOUSEMOTION && heldButtons == 0) events_.back() = event;
  else pushEvent(event);
}

void DemoRunner::pushMouseButton(uint8_t button, bool down) {
  SDL_Event event = newEvent(down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP);
  event.button.windowID = host_->windowId();
  event.button.button = button;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  event.button.x = Pixel(cursor.x);
  event.button.y = Pixel(cursor.y);
  pushEvent(event);
  // SDL's button mask: left (1) is bit value 1, middle (2) is 2, right (3) is 4. A button of 0
  // would give a negative shift. Motions carry this mask as their state.
  const uint32_t bit = 1u << (button - 1);
  if (down) {
    heldButtons |= bit;
    clickFlash = kClickFlash;
  } else {
    heldButtons &= ~bit;
  }
}

void DemoRunner::pushKey(const std::string& word) {
  SDL_Keycode key = SDLK_UNKNOWN;
  uint16_t modifiers = 0;
  if (!ParseKeyName(word, &key, &modifiers)) return;
  // Press and release are queued together. Modifiers travel only in keysym.mod; no press of Ctrl,
  // Shift or Alt itself is queued.
  for (const bool down : {true, false}) {
    SDL_Event event = newEvent(down ? SDL_KEYDOWN : SDL_KEYUP);
    event.key.windowID = host_->windowId();
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = 0;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.keysym.mod = modifiers;
    pushEvent(event);
  }
}

void DemoRunner::startMoveTile(const DemoStep& step) {
  int32_t column = 0, row = 0;
  ParseDemoInteger(step.args[0], &column);
  ParseDemoInteger(step.args[1], &row);
  const double zoom = host_->zoomFactor();
  // Tile centre in world pixels, less the view's corner, times the zoom. If tiles were 16 wide,
  // column 10 at zoom 2 and viewX 100 would give 2 * (168 - 100) = 136.
  const double x = std::round(zoom * ((column + 0.5) * kTileSize - host_->viewX()));
  const double y = std::round(zoom * ((row + 0.5) * kTileSize - host_->viewY()));
  const std::string tile = "Tile " + step.args[0] + "," + step.args[1];
  // Tested as doubles before the cast, since the pixel of a far tile need not fit an int; the
  // negated form also refuses NaN.
  if (!(x >= 0 && x < g_windowWidth && y >= 0 && y < g_windowHeight)) {
    fail(tile + " ist nicht im Bild (camera verwenden)");
    return;
  }
  const int ix = int(x), iy = int(y);
  // Being inside the window is not enough: a tile covered by one of these panels is refused as
  // well.
  if (host_->isOverToolbar(ix, iy) || host_->speedButtonAt(ix, iy) >= 0 ||
      (host_->minimapShown() && Inside(host_->minimapRect(), ix, iy))) {
    fail(tile + " liegt unter Werkzeugleiste, Uhr oder Minimap");
    return;
  }
  planMove(step, ix, iy, 2);
}

void DemoRunner::startMoveTool(const DemoStep& step) {
  const std::string& name = step.args[0];
  const int index = host_->toolIndexByName(name);
  if (index < 0) {
    fail("kein Eintrag \"" + name + "\" in der Werkzeugleiste");
    return;
  }
  if (!host_->toolbarShown()) {
    fail("Werkzeugleiste ist ausgeblendet (F2)");
    return;
  }
  const DemoPoint target = Centre(host_->toolRect(index));
  planMove(step, int(target.x), int(target.y), 1);
}

void DemoRunner::startMoveMenu(const DemoStep& step) {
  const std::string& name = step.args[0];
  // A negative row means that no menu is open, so there are no menu rows to aim at.
  if (host_->openToolRow() < 0) {
    fail("kein Menü der Werkzeugleiste offen");
    return;
  }
  DemoPoint target;
  // Sub-choices are searched first, so a name found in both lists means the sub-choice.
  if (const int choice = host_->subChoiceByName(name); choice >= 0) {
    target = Centre(host_->subChoiceRect(choice));
  } else if (const int species = host_->speciesByName(name); species >= 0) {
    const SDL_Rect rect = host_->speciesRect(species);
    target = Centre(rect);
    // From a hovered group the cursor first glides sideways into the species column, so that it
    // does not cross the other groups on its way.
    if (host_->subChoiceAt(Pixel(cursor.x), Pixel(cursor.y)) >= 0) {
      // The via point lies 12 pixels inside the species column at the cursor's present height.
      // From (100, 300) to a species at x 220 it is (232, 300); the second leg then runs to the
      // row.
      viaPoint = true;
      via = {float(rect.x + 12), cursor.y};
    }
  } else {
    fail("keine Zeile \"" + name + "\" im offenen Menü");
    return;
  }
  planMove(step, int(target.x), int(target.y), 1);
}
