// Preloaded into the real program by an end-to-end test: the map's saves write their temporary files
// slowly, as a slow or sleeping disk on a busy machine would: before the first byte they wait until the
// file TN_TEST_SAVE_HELD_UNTIL exists (when it is set), then they write TN_TEST_SAVE_BYTES_PER_SECOND, a
// pause before every piece. The first slowed piece says so on standard error, so the test knows the save
// has begun.
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// True when the stream writes a save's temporary file (".<hash>.tmp-<pid>-<serial>" beside the map).
bool WritesATemporary(std::FILE* stream) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fileno(stream));
  char target[4096];
  const ssize_t length = readlink(link, target, sizeof target - 1);
  if (length <= 0) return false;
  target[length] = '\0';
  return std::strstr(target, ".tmp-") != nullptr;
}

long Setting(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::atol(value) : 0;
}

const char* HeldUntil() {
  const char* path = std::getenv("TN_TEST_SAVE_HELD_UNTIL");
  return path && *path ? path : nullptr;
}

void Pause(long long nanos) {
  timespec pause{static_cast<time_t>(nanos / 1000000000LL), static_cast<long>(nanos % 1000000000LL)};
  while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

}  // namespace

extern "C" size_t fwrite(const void* data, size_t size, size_t count, std::FILE* stream) {
  using Fwrite = size_t (*)(const void*, size_t, size_t, std::FILE*);
  static const auto real = reinterpret_cast<Fwrite>(dlsym(RTLD_NEXT, "fwrite"));
  static const long rate = Setting("TN_TEST_SAVE_BYTES_PER_SECOND");
  static const char* const heldUntil = HeldUntil();
  if ((rate > 0 || heldUntil) && WritesATemporary(stream)) {
    static std::atomic<bool> began{false};
    if (!began.exchange(true)) {
      static constexpr char kSlow[] = "test: the save writes slowly\n";
      (void)!write(STDERR_FILENO, kSlow, sizeof kSlow - 1);
      while (heldUntil && access(heldUntil, F_OK) != 0) Pause(20000000LL);
    }
    if (rate > 0) Pause(static_cast<long long>(size * count) * 1000000000LL / rate);
  }
  return real(data, size, count, stream);
}
