// The engine's process-wide values that drawing code and other threads reach without an engine pointer.
#pragma once

#include <cstdint>

#include "ui/paint/RenderTarget.h"

struct SDL_Window;
struct Mix_Chunk;
class TarnvelEngine;
class TextLabel;

extern TarnvelEngine* g_engine;  // created by the program entry
extern SDL_Window* g_window;     // set by TarnvelEngine::init; lives until the process ends

extern int32_t g_windowWidth;  // window size in pixels (1024 x 768 unless the command line says otherwise)
extern int32_t g_windowHeight;
extern int32_t g_drawWidth;  // world pixels one frame shows
extern int32_t g_drawHeight;
extern int32_t g_bufferWidth;  // capacity of the screen textures and pixel buffers
extern int32_t g_bufferHeight;

extern bool g_showMonitor;      // the monitor window is drawn (F3)
extern bool g_singleLayerView;  // only g_currentLayer is drawn
extern int32_t g_currentLayer;  // layer 0..3 that tools and keys act on

extern Mix_Chunk* g_clickSound;   // the built-in key click; null without sound
extern TextLabel* g_consoleLabel; // the console scrollback label

struct CanvasCallbacks;
extern CanvasCallbacks g_canvasCallbacks;  // the plug-in's drawing functions, filled by init
