// Reading the X11 window id from SDL's window-manager info.
#include "ui/window/NativeWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>

std::optional<uint64_t> X11WindowId(SDL_Window* window) {
  if (!window) return std::nullopt;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info)) return std::nullopt;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) return uint64_t(info.info.x11.window);
#endif
  return std::nullopt;
}
