// Preloaded into the real program by an end-to-end test: SDL_Quit takes ten seconds, as a slow display
// or sound server would at the end, so a signal can come after the exit save and before the process ends.
#include <dlfcn.h>
#include <unistd.h>

extern "C" void SDL_Quit() {
  sleep(10);
  using Quit = void (*)();
  static const auto real = reinterpret_cast<Quit>(dlsym(RTLD_NEXT, "SDL_Quit"));
  if (real) real();
}
