// Text rendered with the built-in font into a canvas. SDL_ttf must be initialised (TTF_Init).
#pragma once

#include <cstdint>

#include "util/Canvas.h"

// Renders the printf-formatted text (UTF-8, cut after 1023 bytes) at pointSize in colour
// (0xRRGGBBAA) into a new RGBA canvas of the rendered size; null with a message when it fails.
Canvas* RenderTextCanvas(int pointSize, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
