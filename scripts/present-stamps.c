/* Preloaded into the program by scripts/framerate and scripts/windowcpu: writes the wall-clock time
   (ms) of every SDL_RenderPresent to the file named in TN_PRESENT_STAMPS, one line each. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
static FILE* out;
void SDL_RenderPresent(void* renderer) {
  static void (*real)(void*);
  if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
  if (!out) out = fopen(getenv("TN_PRESENT_STAMPS"), "w");
  real(renderer);
  struct timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  if (out) fprintf(out, "%lld\n", (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000), fflush(out);
}
