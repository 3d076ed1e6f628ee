// The view on the map: zoom, scroll position, middle-button drag and the minimap jump.
#pragma once

#include <SDL_rect.h>

#include <cstdint>
#include <functional>

class Map;
struct MapScene;

// The zoom index whose factor is nearest in ratio to factor; the lower index on a tie.
int ZoomIndexForFactor(double factor);

class View {
 public:
  static constexpr int ZoomLevels = 13;
  static constexpr double ZoomTable[ZoomLevels] = {0.5,    0.5946, 0.7071, 0.8409, 1.0,    1.1892, 1.4142,
                                                   1.6818, 2.0,    2.3784, 2.8284, 3.3636, 4.0};
  static constexpr int ZoomStart = 4;  // 100 %

  // Called with the new drawn size after every zoom (the plug-in canvas follows it).
  using Zoomed = std::function<void(SDL_Point drawn)>;

  // The view moves the scene's origin (the painters draw from it) and writes the drawn size where the
  // frame and the console read it.
  View(MapScene& scene, int32_t& drawWidth, int32_t& drawHeight, Zoomed zoomed = nullptr);

  // The map it shows (null: none yet; the map keeps its address while its size changes on a load).
  void showMap(const Map* map) { map_ = map; }
  // The window and the screen buffers' capacity, both in pixels; the zoom is fitted to them again.
  void fitWindow(SDL_Point window, SDL_Point buffer);

  double zoomFactor() const { return ZoomTable[zoomIndex]; }
  // The view's top left in world pixels: the sub-pixel position while the origin is where it put it.
  double viewX() const;
  double viewY() const;
  SDL_Point origin() const;
  SDL_Point drawn() const { return {drawWidth_, drawHeight_}; }
  int worldXAt(int windowX) const;
  int worldYAt(int windowY) const;

  // Zooms to the index, keeping the world point under (windowX, windowY) where it is.
  void setZoom(int index, int windowX, int windowY);
  // One zoom level in or out about the window point; false at the end of the table.
  bool zoomStep(int amount, SDL_Point about);
  void scrollTo(double x, double y);
  void setOrigin(int32_t x, int32_t y);
  void clampMapOrigin();
  // The arrow keys held (SDL scan code states) move the origin: Alt 2, Shift 16, else 1 pixel.
  void scrollByKeys(const uint8_t* keys);
  // Hands the refresh thread the view it paints for: origin and drawn size.
  void publish() const;

  SDL_Rect minimapRect() const;
  // A point on the shown minimap brings that world point to the middle of the view; false elsewhere.
  bool minimapJump(int x, int y);
  // A left press: a jump on the minimap starts a minimap drag; false when it is not on the minimap.
  bool minimapPress(int x, int y);
  // While a minimap drag holds, the pointer (clamped onto the minimap) moves the view; false otherwise.
  bool minimapDragTo(int x, int y);

  void startMiddleDrag(int x, int y);
  // Scrolls with the pointer once it moved more than a few pixels from where the drag began.
  void middleDragTo(int x, int y);
  // Ends the drag; true when it was a click (a drag that never moved).
  bool endMiddleDrag();
  // Any button released: a minimap drag ends.
  void buttonReleased() { minimapDrag = false; }

  int32_t zoomIndex = ZoomStart;
  double viewPosX = 0.0;  // sub-pixel position in world pixels
  double viewPosY = 0.0;
  bool showMinimap = true;
  bool minimapDrag = false;
  bool middleDrag = false;
  bool middleDragMoved = false;
  SDL_Point dragStartMouse{0, 0};
  double dragStartViewX = 0.0;
  double dragStartViewY = 0.0;

 private:
  MapScene& scene_;
  int32_t& drawWidth_;
  int32_t& drawHeight_;
  Zoomed zoomed_;
  const Map* map_ = nullptr;
  SDL_Point window_{1024, 768};
  SDL_Point buffer_{0, 0};
};
