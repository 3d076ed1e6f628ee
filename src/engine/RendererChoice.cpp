// Choosing the window's renderer: the software one when GL runs without a graphics card.
#include "engine/RendererChoice.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "util/CorvanLog.h"

namespace {
constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER

bool NamesSoftwareGl(std::string glRenderer) {
  std::transform(glRenderer.begin(), glRenderer.end(), glRenderer.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  for (const char* name : {"llvmpipe", "softpipe", "swrast"})
    if (glRenderer.find(name) != std::string::npos) return true;
  return false;
}

// GL_RENDERER of the renderer's context, current right after SDL_CreateRenderer; empty without GL.
std::string GlRendererName(const std::string& rendererName) {
  if (rendererName.rfind("opengl", 0) != 0) return {};
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
  return text ? reinterpret_cast<const char*>(text) : "";
}
}  // namespace

RendererChoice ChooseRenderer(const RendererFacts& facts) {
  const std::string gl = facts.glRenderer.empty() ? "" : " (GL_RENDERER '" + facts.glRenderer + "')";
  if (!facts.requested.empty()) return {false, "SDL_RENDER_DRIVER asks for '" + facts.requested + "'" + gl};
  if (facts.name == "software") return {false, "SDL picked it"};
  if (!facts.accelerated) return {true, "the renderer '" + facts.name + "' is not hardware accelerated" + gl};
  if (NamesSoftwareGl(facts.glRenderer))
    return {true, "the renderer '" + facts.name + "' draws without a graphics card" + gl};
  return {false, "hardware accelerated" + gl};
}

SDL_Renderer* CreateChosenRenderer(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (!renderer) return nullptr;
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  RendererFacts facts;
  facts.name = info.name ? info.name : "";
  facts.accelerated = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
  facts.glRenderer = GlRendererName(facts.name);
  const char* requested = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  facts.requested = requested ? requested : "";
  const RendererChoice choice = ChooseRenderer(facts);
  if (choice.useSoftware) {
    SDL_DestroyRenderer(renderer);
    // Else SDL shows the software renderer's pictures through a texture of the first accelerated
    // renderer, the same GL without a graphics card: its threads would copy every frame to the screen.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
      TN_LOG(LogWarn, "Renderer: the software renderer cannot be made (%s); back to '%s'", SDL_GetError(),
             facts.name.c_str());
      renderer = SDL_CreateRenderer(window, -1, 0);
      return renderer;
    }
    TN_LOG(LogInfo, "Renderer: software, since %s", choice.why.c_str());
    return renderer;
  }
  // SDL's own pick is left unsaid: the start's output stays as it was.
  if (!facts.requested.empty()) TN_LOG(LogInfo, "Renderer: %s, %s", facts.name.c_str(), choice.why.c_str());
  return renderer;
}
