// Preloaded into the real program by an end-to-end test: fsync never returns, as on a stalled file system.
#include <unistd.h>

extern "C" int fsync(int) {
  for (;;) pause();
}
