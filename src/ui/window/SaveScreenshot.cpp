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
#include <utility>

#include "ui/paint/RenderTarget.h"
#include "util/CorvanLog.h"
#include "util/TemporaryName.h"

ScreenshotFolder::~ScreenshotFolder() {
  if (fd_ >= 0) ::close(fd_);
}

ScreenshotFolder::ScreenshotFolder(ScreenshotFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), fileName_(std::move(other.fileName_)), problem_(std::move(other.problem_)) {}

ScreenshotFolder& ScreenshotFolder::operator=(ScreenshotFolder&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    fileName_ = std::move(other.fileName_);
    problem_ = std::move(other.problem_);
  }
  return *this;
}

bool ScreenshotFolder::open(const std::string& path) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  fileName_ = slash == std::string::npos ? path : path.substr(slash + 1);
  if (fileName_.empty() || fileName_ == "." || fileName_ == "..") {
    problem_ = "no file name";
    return false;
  }
  fd_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  problem_ = fd_ < 0 ? std::strerror(errno) : "";
  return fd_ >= 0;
}

std::string ScreenshotFolder::resolvedPath() const {
  if (fd_ < 0) return {};
  char target[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd_);
  const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
  if (length <= 0 || std::size_t(length) >= sizeof target) return {};
  return std::string(target, std::size_t(length));
}

namespace {

// Why a screenshot may not go to the file of the folder, or null: it replaces only an earlier picture,
// never another file or a link, and never waits on a FIFO or a device.
const char* ScreenshotTargetProblem(const ScreenshotFolder& folder) {
  const int fd = ::openat(folder.fd(), folder.fileName().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0 && errno == ELOOP) return "a link";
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

// Writes the picture beside the target in the open folder and renames it over, so a half-written
// picture never replaces one; no name in the folder is followed if it is a link.
bool SavePngReplacing(SDL_Surface* picture, const ScreenshotFolder& folder) {
  const std::string temporary = tn::NextTemporaryName(folder.fileName());
  // A fresh file of its own: a name planted there beforehand (a link) is not followed.
  const int fd = ::openat(folder.fd(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    SDL_SetError("%s", std::strerror(errno));
    return false;
  }
  std::FILE* file = ::fdopen(fd, "wb");
  // The file is closed here, not by SDL: a full disk shows only when the buffered bytes are written.
  SDL_RWops* out = file ? SDL_RWFromFP(file, SDL_FALSE) : nullptr;
  if (!out) {
    if (file) std::fclose(file); else ::close(fd);
    ::unlinkat(folder.fd(), temporary.c_str(), 0);
    return false;
  }
  const bool encoded = IMG_SavePNG_RW(picture, out, 1) == 0;
  const bool closed = std::fclose(file) == 0;
  if (encoded && !closed) SDL_SetError("%s", std::strerror(errno));
  if (encoded && closed && ::renameat(folder.fd(), temporary.c_str(), folder.fd(), folder.fileName().c_str()) == 0)
    return true;
  ::unlinkat(folder.fd(), temporary.c_str(), 0);
  return false;
}

}  // namespace

std::string ScreenshotRefusal(const ScreenshotFolder& folder) {
  if (!folder.isOpen()) return folder.problem();
  const char* problem = ScreenshotTargetProblem(folder);
  return problem ? problem : "";
}

bool saveScreenshot(const std::string& path, const ScreenshotFolder* folder) {
  ScreenshotFolder openedNow;
  if (!folder) {
    openedNow.open(path);
    folder = &openedNow;
  }
  if (const std::string problem = ScreenshotRefusal(*folder); !problem.empty()) {
    TN_LOG(LogError, "Screenshot %s refused: %s", path.c_str(), problem.c_str());
    return false;
  }
  int width = 0, height = 0;
  if (!g_renderer || SDL_GetRendererOutputSize(g_renderer, &width, &height) != 0 || width <= 0 || height <= 0)
    return false;
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!picture) return false;
  bool saved = SDL_RenderReadPixels(g_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, picture->pixels, picture->pitch) == 0 &&
               SavePngReplacing(picture, *folder);
  // The line names the position that log readers of this program have always matched on.
  if (!saved)
    CorvanLogLine("../../src/TarnvelEngine", 1557, "saveScreenshot", LogError, "Screenshot %s failed: %s", path.c_str(),
                  SDL_GetError());
  SDL_FreeSurface(picture);
  return saved;
}
