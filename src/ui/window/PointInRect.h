// Whether a window point lies in a rectangle (its right and bottom edges outside), as SDL decides it.
#pragma once

#include <SDL_rect.h>

inline bool Inside(const SDL_Rect& rect, int x, int y) {
  const SDL_Point point{x, y};
  return SDL_PointInRect(&point, &rect);
}
