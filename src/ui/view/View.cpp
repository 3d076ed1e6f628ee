// The view on the map: zoom about a point, clamped scrolling, middle-button drag and the minimap jump.
#include "ui/view/View.h"

#include <SDL_scancode.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "ui/paint/MapScene.h"
#include "ui/paint/RenderSnapshot.h"
#include "ui/view/Minimap.h"
#include "world/map/Map.h"

namespace {
// A middle-button drag scrolls once the pointer moved more than this (pixels, x plus y).
constexpr int kMiddleDragThreshold = 3;

// Rounds down to an even pixel, also below zero: 7.9 gives 6 and -0.5 gives -2.
int EvenPixelBelow(double value) { return int(std::floor(value)) & ~1; }
}  // namespace

// Compares logarithms, so that half and double count as equally far: 1.5 gives index 6 (1.4142),
// not 7 (1.6818). A factor of zero or below never wins a comparison and gives index 0.
int ZoomIndexForFactor(double factor) {
  int best = 0;
  double bestDistance = std::fabs(std::log(View::ZoomTable[0] / factor));
  for (int i = 1; i < View::ZoomLevels; ++i) {
    const double distance = std::fabs(std::log(View::ZoomTable[i] / factor));
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

View::View(MapScene& scene, int32_t& drawWidth, int32_t& drawHeight, Zoomed zoomed)
    : scene_(scene), drawWidth_(drawWidth), drawHeight_(drawHeight), zoomed_(std::move(zoomed)) {
  // A new view starts at the world's top left, like a new map.
  setOrigin(0, 0);
}

// The zoom index does not change here, so the anchor cancels out in setZoom and the top left stays
// put unless the clamps move it. What the call renews is the drawn size and the scroll limits.
void View::fitWindow(SDL_Point window, SDL_Point buffer) {
  window_ = window;
  buffer_ = buffer;
  setZoom(zoomIndex, window.x / 2, window.y / 2);
}

// Keys, minimap jumps and setOrigin move only the scene's origin and leave viewPosX stale. A
// mismatch reveals that, and the whole-pixel origin then wins: after scrolling to 100.7 the origin
// is 100 and this returns 100.7; once a key moves the origin to 101 it returns 101.
double View::viewX() const {
  if (map_ && scene_.viewX == EvenPixelBelow(viewPosX)) return viewPosX;
  return map_ ? double(scene_.viewX) : viewPosX;
}

double View::viewY() const {
  if (map_ && scene_.viewY == EvenPixelBelow(viewPosY)) return viewPosY;
  return map_ ? double(scene_.viewY) : viewPosY;
}

SDL_Point View::origin() const { return {scene_.viewX, scene_.viewY}; }

int View::worldXAt(int windowX) const { return int(std::floor(windowX / zoomFactor() + viewX())); }
int View::worldYAt(int windowY) const { return int(std::floor(windowY / zoomFactor() + viewY())); }

void View::setZoom(int index, int windowX, int windowY) {
  const double oldZoom = zoomFactor();
  // The anchor must be taken before zoomIndex changes, since zoomFactor reads it.
  const double anchorX = windowX / oldZoom + viewX(), anchorY = windowY / oldZoom + viewY();
  zoomIndex = std::clamp(index, 0, ZoomLevels - 1);
  const double zoom = zoomFactor();
  // Two or three pixels more than the window needs, made even, cover the up to two pixels by which
  // scrollTo rounds the origin down: 1024 / 1.1892 rounds up to 862 and gives 864. The size must
  // be set before scrollTo, whose clamp uses it.
  drawWidth_ = std::min(buffer_.x, (int(std::ceil(window_.x / zoom)) + 3) & ~1);
  drawHeight_ = std::min(buffer_.y, (int(std::ceil(window_.y / zoom)) + 3) & ~1);
  if (zoomed_) zoomed_(drawn());
  scrollTo(anchorX - windowX / zoom, anchorY - windowY / zoom);
  publish();
}

bool View::zoomStep(int amount, SDL_Point about) {
  if (amount == 0) return false;
  const int index = zoomIndex + (amount > 0 ? 1 : -1);
  if (index < 0 || index >= ZoomLevels) return false;
  setZoom(index, about.x, about.y);
  return true;
}

void View::scrollTo(double x, double y) {
  if (!map_) return;
  const double zoom = zoomFactor();
  const double limitX = std::max(0.0, map_->width * 16.0 - window_.x / zoom);
  const double limitY = std::max(0.0, map_->height * 16.0 - window_.y / zoom);
  viewPosX = std::min(limitX, std::max(0.0, x));
  viewPosY = std::min(limitY, std::max(0.0, y));
  scene_.viewX = EvenPixelBelow(viewPosX);
  scene_.viewY = EvenPixelBelow(viewPosY);
  // The drawn size can exceed the visible part, so this may pull the origin further back than the
  // limits above; viewX and viewY then report the clamped origin.
  clampMapOrigin();
}

void View::setOrigin(int32_t x, int32_t y) {
  scene_.viewX = x;
  scene_.viewY = y;
}

void View::clampMapOrigin() {
  if (!map_) return;
  // The inner max keeps the upper bound from going below 0, which std::clamp requires; a world
  // narrower than the drawn width stays at 0.
  scene_.viewX = std::clamp(scene_.viewX, 0, std::max(0, map_->width * 16 - drawWidth_));
  scene_.viewY = std::clamp(scene_.viewY, 0, std::max(0, map_->height * 16 - drawHeight_));
}

void View::scrollByKeys(const uint8_t* keys) {
  if (!map_) return;
  const int step = keys[SDL_SCANCODE_LALT] ? 2 : keys[SDL_SCANCODE_LSHIFT] ? 16 : 1;
  auto lower = [step](int32_t& origin) {
    if (origin > 0) origin = std::max(0, origin - step);
  };
  if (keys[SDL_SCANCODE_RIGHT]) scene_.viewX += step;
  if (keys[SDL_SCANCODE_LEFT]) lower(scene_.viewX);
  if (keys[SDL_SCANCODE_UP]) lower(scene_.viewY);
  if (keys[SDL_SCANCODE_DOWN]) scene_.viewY += step;
  clampMapOrigin();
}

void View::publish() const {
  if (map_) PublishRenderView({scene_.viewX, scene_.viewY, drawWidth_, drawHeight_});
}

SDL_Rect View::minimapRect() const { return MinimapRect(window_.x); }

bool View::minimapJump(int x, int y) {
  const SDL_Rect area = minimapRect();
  if (!showMinimap || !map_ || x < area.x || x >= area.x + area.w || y < area.y || y >= area.y + area.h) return false;
  // Multiplying before dividing keeps the precision: offset 125 of 250 in a world 16000 pixels
  // wide is 8000, less half the drawn width.
  scene_.viewX = ((x - area.x) * map_->width * 16) / MinimapWidth - drawWidth_ / 2;
  scene_.viewY = ((y - area.y) * map_->height * 16) / MinimapHeight - drawHeight_ / 2;
  clampMapOrigin();
  // Rounding to even after the clamp cannot leave its range, because the lower bound 0 is even.
  scene_.viewX &= ~1;
  scene_.viewY &= ~1;
  return true;
}

bool View::minimapPress(int x, int y) {
  if (!minimapJump(x, y)) return false;
  minimapDrag = true;
  return true;
}

bool View::minimapDragTo(int x, int y) {
  if (!minimapDrag) return false;
  const SDL_Rect area = minimapRect();
  // The right and bottom edges lie outside the minimap, so the clamp stops one pixel before them;
  // otherwise minimapJump would refuse the point.
  minimapJump(std::clamp(x, area.x, area.x + area.w - 1), std::clamp(y, area.y, area.y + area.h - 1));
  return true;
}

void View::startMiddleDrag(int x, int y) {
  middleDrag = true;
  middleDragMoved = false;
  dragStartMouse = {x, y};
  dragStartViewX = viewX();
  dragStartViewY = viewY();
}

void View::middleDragTo(int x, int y) {
  if (!middleDrag) return;
  const int dx = x - dragStartMouse.x, dy = y - dragStartMouse.y;
  // Once passed, the threshold stays passed, so returning near the start still scrolls: (3, 0)
  // does nothing yet, (2, 2) starts it. Each move is computed from the drag's start, so rounding
  // does not add up.
  if (std::abs(dx) + std::abs(dy) > kMiddleDragThreshold || middleDragMoved) {
    middleDragMoved = true;
    scrollTo(dragStartViewX - dx / zoomFactor(), dragStartViewY - dy / zoomFactor());
  }
}

bool View::endMiddleDrag() {
  if (!middleDrag) return false;
  middleDrag = false;
  return !middleDragMoved;
}
