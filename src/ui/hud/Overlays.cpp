// World overlays: wet soil darkened, dashes travelling along hoses, the day's light, grids and masks.
#include "ui/hud/Overlays.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "world/core/CA.h"
#include "world/core/Seasons.h"
#include "world/map/Map.h"
#include "ui/paint/MapScene.h"
#include "ui/paint/RenderTarget.h"

namespace {
// Share of one dash period that is lit; the rest is the gap.
constexpr double kDashLength = 0.35;
constexpr int kDotsPerWay = 16;

// Uses floor rather than truncation, so negative values also land in 0 to 1: Frac(-0.25) is 0.75.
// HoseFlowDots relies on this once the phase exceeds the position along the hose.
double Frac(double value) { return value - std::floor(value); }

SDL_FPoint SideMidpoint(int side) {
  switch (side) {
    case HoseUp: return {8, 0};
    case HoseRight: return {16, 8};
    case HoseDown: return {8, 16};
    case HoseLeft: return {0, 8};
    default: return {8, 8};
  }
}

// True for two neighbouring bits, counted in a ring: 3 = 1 + 2, 6 = 2 + 4, 12 = 4 + 8, 9 = 8 + 1.
// Opposite pairs (5 and 10) and junctions are no corners and get straight ways through the centre.
bool IsCornerMask(int mask) { return mask == 3 || mask == 6 || mask == 9 || mask == 12; }

SDL_FPoint Between(SDL_FPoint a, SDL_FPoint b, double t) {
  return {float(a.x + (b.x - a.x) * t), float(a.y + (b.y - a.y) * t)};
}

// Draws through the modulate blend and puts the renderer's blend mode back afterwards.
class ModulateBlend {
 public:
  // Needs a renderer, so the drawing functions test g_renderer before they create this object.
  ModulateBlend() {
    SDL_GetRenderDrawBlendMode(g_renderer, &previous_);
    SDL_SetRenderDrawBlendMode(g_renderer, SDL_BLENDMODE_MOD);
  }
  ~ModulateBlend() { SDL_SetRenderDrawBlendMode(g_renderer, previous_); }
  ModulateBlend(const ModulateBlend&) = delete;
  ModulateBlend& operator=(const ModulateBlend&) = delete;

 private:
  SDL_BlendMode previous_ = SDL_BLENDMODE_NONE;
};

void FillRect(int x, int y, int w, int h) {
  const SDL_Rect rect{x, y, w, h};
  SDL_RenderFillRect(g_renderer, &rect);
}

// Lines every `spacing` world pixels below the limits, drawn only where they cross the texture.
void DrawGrid(int spacing, int limitX, int limitY, MapDrawArea area) {
  SDL_SetRenderDrawBlendMode(g_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(g_renderer, 255, 255, 255, 255);
  const int vx = g_mapScene.viewX, vy = g_mapScene.viewY;
  // Starts at the multiple of the spacing at or before the view's edge: with vy = 35 and spacing
  // 16 that is 32, drawn at -3 and clipped. Lines thus stay fixed to the world while the view
  // scrolls, and none lie before its origin.
  for (int y = std::max(0, vy / spacing * spacing); y < limitY && y - vy <= area.height; y += spacing)
    SDL_RenderDrawLine(g_renderer, 0, y - vy, area.width, y - vy);
  for (int x = std::max(0, vx / spacing * spacing); x < limitX && x - vx <= area.width; x += spacing)
    SDL_RenderDrawLine(g_renderer, x - vx, 0, x - vx, area.height);
}

// The two diagonals of every visible tile the test picks.
template <typename Marked>
void DrawTileCrosses(const Map& map, MapDrawArea area, SDL_Color colour, Marked marked) {
  SDL_SetRenderDrawBlendMode(g_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(g_renderer, colour.r, colour.g, colour.b, colour.a);
  const int vx = g_mapScene.viewX, vy = g_mapScene.viewY;
  // The range is cut to the map on both ends, so the test is only called with tiles that exist.
  const int lastCol = std::min(map.width - 1, (vx + area.width) / 16);
  const int lastRow = std::min(map.height - 1, (vy + area.height) / 16);
  for (int row = std::max(0, vy / 16); row <= lastRow; ++row)
    for (int col = std::max(0, vx / 16); col <= lastCol; ++col) {
      if (!marked(col, row)) continue;
      const int x = 16 * col - vx, y = 16 * row - vy;
      SDL_RenderDrawLine(g_renderer, x, y, x + 16, y + 16);
      SDL_RenderDrawLine(g_renderer, x, y + 16, x + 16, y);
    }
}
}  // namespace

SDL_Color SoilMoistureColour(int level) {
  // Level 0 would give white, which leaves pixels unchanged under the modulate blend. Level 4
  // gives red 255 - 52.5, cut to 202.
  return {Uint8(int(255 - 105.0 * level / 8)), Uint8(int(255 - 115.0 * level / 8)), Uint8(int(255 - 120.0 * level / 8)),
          255};
}

bool DaylightColour(double totalTime, SDL_Color& out) {
  const double h = Frac(totalTime / DayUnits);
  // Height of the sun from -1 to 1: 0 at 6:00 (h = 0.25), 1 at noon, -1 at midnight.
  const double s = std::sin(2 * std::numbers::pi * (h - 0.25));
  const double e0 = std::clamp((0.25 + s) * 2, 0.0, 1.0);
  // Smooths the ramp, which climbs from 0 at s = -0.25 to 1 at s = 0.25, so that dusk and dawn
  // begin and end gently.
  const double e = e0 * e0 * (3 - 2 * e0);
  // Warmth around sunrise and sunset: 0.8 at s = 0.03, fading to 0 at a distance of 0.25. It takes
  // more from blue than from green.
  const double k = std::max(0.0, 1 - 4 * std::fabs(s - 0.03)) * 0.8;
  // Midnight gives (60, 70, 120) and noon (255, 255, 255), for which the function returns false.
  // At s = 0.03, e is about 0.59 and k is 0.8, giving (174, 136, 95).
  const int r = int(195 * e + 60), g = int((1 - 0.3 * k) * (185 * e + 70)), b = int((1 - 0.65 * k) * (135 * e + 120));
  out = {Uint8(r), Uint8(g), Uint8(b), 255};
  return !(r > 254 && g > 254 && b > 254);
}

std::vector<SDL_FPoint> HoseFlowDots(const HosePieceView& piece, double phase) {
  std::vector<SDL_FPoint> dots;
  const SDL_FPoint entry = SideMidpoint(piece.entrySide), centre{8, 8};
  for (int side : {HoseUp, HoseRight, HoseDown, HoseLeft}) {
    // A junction yields one way from the entry to each of its other open sides.
    if (!(piece.mask & side) || side == piece.entrySide) continue;
    const SDL_FPoint exit = SideMidpoint(side);
    const bool corner = IsCornerMask(piece.mask);
    // For a corner piece this is the tile corner between its two open sides, the centre of a
    // quarter circle of radius 8. Up and right give (16, 0).
    const SDL_FPoint pivot{(piece.mask & HoseLeft) ? 0.0f : 16.0f, (piece.mask & HoseUp) ? 0.0f : 16.0f};
    const double from = std::atan2(entry.y - pivot.y, entry.x - pivot.x);
    double turn = std::atan2(exit.y - pivot.y, exit.x - pivot.x) - from;
    // Keeps the turn to the short quarter. From right to down around (16, 16) the angles are -pi/2
    // and pi, a difference of 1.5 pi, which becomes -pi/2.
    if (turn > std::numbers::pi) turn -= 2 * std::numbers::pi;
    if (turn < -std::numbers::pi) turn += 2 * std::numbers::pi;
    for (int j = 0; j < kDotsPerWay; ++j) {
      const double s = (j + 0.5) / kDotsPerWay;
      // Two dash periods fit in a tile, and a rising phase moves them towards greater distance.
      // Adding the distance makes the pattern continue across pieces whose distances follow one
      // another. At distance 1 and phase 0, the dots j = 0 to 2 and 8 to 10 are kept.
      if (Frac((piece.distance - 1 + s) * 2 - phase) > kDashLength) continue;
      if (corner) {
        const double angle = from + turn * s;
        dots.push_back({float(pivot.x + 8 * std::cos(angle)), float(pivot.y + 8 * std::sin(angle))});
      } else {
        dots.push_back(s < 0.5 ? Between(entry, centre, s / 0.5) : Between(centre, exit, (s - 0.5) / 0.5));
      }
    }
  }
  return dots;
}

void DrawSoilMoisture(CA& ca, const Map& map, OverlayLists& lists, MapDrawArea area) {
  if (!g_renderer) return;
  ca.fetchSoilView(lists.soilView, lists.soilViewVersion);
  ModulateBlend modulate;
  const int vx = g_mapScene.viewX, vy = g_mapScene.viewY;
  for (const SoilTileView& soil : lists.soilView) {
    const int px = 16 * soil.tileX - vx, py = 16 * soil.tileY - vy;
    // A tile at -16 ends at pixel -1 and is out of view; at -15 one pixel column still shows.
    if (px < -15 || py < -15 || px >= area.width || py >= area.height) continue;
    const SDL_Color c = SoilMoistureColour(soil.wetness);
    SDL_SetRenderDrawColor(g_renderer, c.r, c.g, c.b, c.a);
    // The grass on surface earth (its top two cell rows) keeps its colour.
    const int skip = map.isSurfaceEarth(soil.tileX, soil.tileY) ? 1 : 0;
    // A completely solid tile needs a single fill instead of one or more for each cell row.
    if (soil.solidMask == ~uint64_t(0)) {
      FillRect(px, py + 4 * skip, 16, 16 - 4 * skip);
      continue;
    }
    for (int row = 2 * skip; row < 8; ++row)
      for (int a = 0; a < 8;) {
        if (!((soil.solidMask >> (row * 8 + a)) & 1)) {
          ++a;
          continue;
        }
        // Extends the run over adjoining solid cells, so they share one fill. Bits 2 to 5 give a =
        // 2 and b = 5, a strip 8 pixels wide from px + 4. Runs must not overlap, as modulating a
        // pixel twice would darken it twice.
        int b = a;
        while (b + 1 < 8 && ((soil.solidMask >> (row * 8 + b + 1)) & 1)) ++b;
        FillRect(px + 2 * a, py + 2 * row, 2 * (b - a + 1), 2);
        a = b + 1;
      }
  }
}

void DrawHoseFlow(CA& ca, OverlayLists& lists, MapDrawArea area) {
  if (!g_renderer) return;
  ca.fetchPumps(lists.hosePieces, lists.hosePiecesVersion);
  if (lists.hosePieces.empty()) return;
  // The phase grows by 6 a second, so at two periods a tile the dashes travel three tiles a
  // second.
  const double phase = SDL_GetTicks64() / 1000.0 * 6;
  SDL_SetRenderDrawBlendMode(g_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(g_renderer, 150, 205, 255, 255);
  for (const HosePieceView& piece : lists.hosePieces) {
    const int ox = 16 * piece.x - g_mapScene.viewX, oy = 16 * piece.y - g_mapScene.viewY;
    if (!piece.carrying || ox < -16 || ox > area.width || oy < -16 || oy > area.height) continue;
    // Moving back by one pixel centres the 2 x 2 square on the dot.
    for (const SDL_FPoint& dot : HoseFlowDots(piece, phase)) FillRect(int(dot.x + ox) - 1, int(dot.y + oy) - 1, 2, 2);
  }
}

void DrawDaylight(CA& ca, MapDrawArea area) {
  double totalTime = 0;
  SDL_Color tint;
  // The tint is filled in only after the total time was obtained; at full day the pass ends here,
  // since white would change nothing.
  if (!g_renderer || !ca.totalTime(totalTime) || !DaylightColour(totalTime, tint)) return;
  ModulateBlend modulate;
  SDL_SetRenderDrawColor(g_renderer, tint.r, tint.g, tint.b, tint.a);
  FillRect(0, 0, area.width, area.height);
}

void DrawTileGrid(MapDrawArea area) {
  if (g_renderer) DrawGrid(16, OverlayWorldWidth, OverlayWorldHeight, area);
}

void DrawCellGrid(MapDrawArea area) {
  // The vertical cell lines run 8 pixels past the world's right edge.
  if (g_renderer) DrawGrid(2, OverlayWorldWidth + 8, OverlayWorldHeight, area);
}

void DrawMapMask(const Map& map, int layer, MapDrawArea area) {
  if (!g_renderer) return;
  DrawTileCrosses(map, area, {255, 255, 255, 255}, [&map, layer](int col, int row) { return map.tileAt(col, row, layer) > 0; });
}

void DrawSpriteMask(const Map& map, MapDrawArea area) {
  if (!g_renderer) return;
  DrawTileCrosses(map, area, {255, 0, 0, 255}, [&map](int col, int row) { return !map.isCellFree(col, row); });
}
