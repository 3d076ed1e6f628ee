// The window system's own id of the program window, for tools that record or drive it.
#pragma once

#include <cstdint>
#include <optional>

struct SDL_Window;

// The X11 window id; nothing without a window or on a video driver that is not X11.
std::optional<uint64_t> X11WindowId(SDL_Window* window);
