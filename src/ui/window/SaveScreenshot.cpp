// The screenshot: the renderer's output read back into a surface and saved as PNG.
#include "ui/window/SaveScreenshot.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ui/paint/RenderTarget.h"
#include "util/CorvanLog.h"

namespace {

// Why a screenshot may not go to the path, or null: it replaces only an earlier picture, never another
// file, and never waits on a FIFO or a device.
const char* ScreenshotTargetProblem(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? nullptr : std::strerror(errno);
  struct stat info{};
  const char* problem = nullptr;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    problem = "not a regular file";
  } else if (info.st_size > 0) {
    static constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    unsigned char head[8] = {};
    if (::read(fd, head, sizeof head) != ssize_t(sizeof head) || std::memcmp(head, kPngSignature, sizeof head) != 0)
      problem = "an existing file that is not a PNG picture";
  }
  ::close(fd);
  return problem;
}

// Writes the picture beside the target and renames it over, so a half-written picture never replaces one.
bool SavePngReplacing(SDL_Surface* picture, const std::string& path) {
  const std::string temporary = path + ".tmp-" + std::to_string(::getpid());
  // A fresh file of its own: a name planted there beforehand (a link) is not followed.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::FILE* file = ::fdopen(fd, "wb");
  SDL_RWops* out = file ? SDL_RWFromFP(file, SDL_TRUE) : nullptr;
  if (!out) {
    if (file) std::fclose(file); else ::close(fd);
    std::remove(temporary.c_str());
    return false;
  }
  if (IMG_SavePNG_RW(picture, out, 1) == 0 && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  std::remove(temporary.c_str());
  return false;
}

}  // namespace

bool saveScreenshot(const std::string& path) {
  if (const char* problem = ScreenshotTargetProblem(path)) {
    TN_LOG(LogError, "Screenshot %s refused: %s", path.c_str(), problem);
    return false;
  }
  int width = 0, height = 0;
  if (!g_renderer || SDL_GetRendererOutputSize(g_renderer, &width, &height) != 0 || width <= 0 || height <= 0)
    return false;
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!picture) return false;
  bool saved = SDL_RenderReadPixels(g_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, picture->pixels, picture->pitch) == 0 &&
               SavePngReplacing(picture, path);
  if (!saved) TN_LOG(LogError, "Screenshot %s failed: %s", path.c_str(), SDL_GetError());
  SDL_FreeSurface(picture);
  return saved;
}
