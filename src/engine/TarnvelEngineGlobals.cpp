// The engine's globals and the exit-time objects of its source.
#include <SDL.h>

#include "engine/EngineGlobals.h"
#include "util/Canvas.h"

TarnvelEngine* g_engine = nullptr;
SDL_Window* g_window = nullptr;
SDL_Renderer* g_renderer = nullptr;

int32_t g_windowWidth = 1024;
int32_t g_windowHeight = 768;
int32_t g_drawWidth = 1024;
int32_t g_drawHeight = 768;
int32_t g_bufferWidth = 0;
int32_t g_bufferHeight = 0;

int32_t g_currentLayer = 0;

namespace {
// The render mutex lives from before the program entry until process exit.
struct RenderMutexOwner {
  RenderMutexOwner() { g_renderMutex = SDL_CreateMutex(); }
  ~RenderMutexOwner() {
    SDL_DestroyMutex(g_renderMutex);
    g_renderMutex = nullptr;
  }
};
}  // namespace

SDL_mutex* g_renderMutex = nullptr;
static RenderMutexOwner g_renderMutexOwner;
