// The engine's process-wide values: each is global for the reason beside it; everything else is the engine's own.
#pragma once

#include <cstdint>

#include "ui/paint/RenderTarget.h"

struct SDL_Window;
class TarnvelEngine;

// The threads' SDL entry points reach the running engine's switches through it; created by the
// program entry. The console's commands reach the engine through g_commandHost instead.
extern TarnvelEngine* g_engine;
// The screenplay runner and CloseMediaSystems (after the engine is gone) reach the window; set by init.
extern SDL_Window* g_window;

// Window size in pixels: the program entry sets it from the command line before any engine exists, and
// the screenplay runner lays out its cursor and captions by it.
extern int32_t g_windowWidth;
extern int32_t g_windowHeight;
// World pixels one frame shows: the view writes it (the engine hands it these two), the console's
// "stat" reports it.
extern int32_t g_drawWidth;
extern int32_t g_drawHeight;
// Capacity of the screen textures and pixel buffers: the refresh thread's pass sizes itself by it.
extern int32_t g_bufferWidth;
extern int32_t g_bufferHeight;

// Layer 0..3 that tools and keys act on: the keys set it, the tools and the painter read it, the
// console's commands through the engine's CommandHost; tests set it without a window.
extern int32_t g_currentLayer;
