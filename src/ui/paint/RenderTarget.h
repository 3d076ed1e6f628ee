// The program's renderer and the render snapshot's lock, which drawing code reaches without an engine.
#pragma once

struct SDL_Renderer;
struct SDL_mutex;

// Global because the plug-in's C drawing callbacks and every label and picture draw through it; set by
// the engine's init, it lives until the process ends.
extern SDL_Renderer* g_renderer;
// Global because the refresh thread and the main thread hand the snapshot over under it, from before the
// program entry until process exit.
extern SDL_mutex* g_renderMutex;
