// Which SDL renderer draws the window: the one SDL picks, or the software one when that draws without a graphics card.
#pragma once

#include <string>

struct SDL_Renderer;
struct SDL_Window;

// What is known of the renderer SDL picked.
struct RendererFacts {
  std::string name;         // SDL's renderer name: "opengl", "opengles2", "software", ...
  bool accelerated = true;  // SDL_RENDERER_ACCELERATED among its flags
  std::string glRenderer;   // GL_RENDERER of its context; empty for a renderer without GL
  std::string requested;    // SDL_RENDER_DRIVER (hint or environment); empty when unset
};

struct RendererChoice {
  bool useSoftware = false;  // replace the picked renderer by SDL's software renderer
  std::string why;           // for the log line
};

// GL drawn by the processor (Mesa's llvmpipe, softpipe or swrast) is slower than SDL's own software
// renderer, which draws the same pictures; a renderer the user named is kept.
RendererChoice ChooseRenderer(const RendererFacts& facts);

// Creates the window's renderer as ChooseRenderer decides; logs which one draws and why when it
// replaced SDL's pick or the user named one. The software renderer it puts in puts its pictures on the
// screen without GL too (unless SDL_FRAMEBUFFER_ACCELERATION is set). Null when none can be made.
SDL_Renderer* CreateChosenRenderer(SDL_Window* window);
