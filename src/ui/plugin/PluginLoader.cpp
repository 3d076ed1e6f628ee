// Loading a plug-in library with boost.dll: the start-up plug-in and the one run by a console command.
#include "ui/plugin/Plugin.h"

#include <SDL_log.h>
#include <boost/dll/import.hpp>
#include <elf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include "platform/Platform.h"
#include "util/Canvas.h"
#include "util/FileFunctions.h"
#include "util/RegularFile.h"

std::shared_ptr<PluginApi> g_plugin;
CanvasCallbacks g_canvasCallbacks{nullptr, nullptr};

std::string PlainPluginPath() { return std::string("plugins/plugin_plain") + PluginSuffix(); }

namespace {

// Reads exactly length bytes at offset; false when the file holds fewer.
bool ReadAt(int fd, void* out, std::size_t length, uint64_t offset) {
  return ::pread(fd, out, length, off_t(offset)) == ssize_t(length);
}

}  // namespace

std::string PluginFileProblem(const std::string& path) {
  // The loader maps the file and would wait on a FIFO, or die of SIGBUS on a part cut off: it gets only
  // a regular file whose header and every loaded segment lie inside it.
  const int fd = tn::OpenRegularFile(path);
  if (fd < 0) return errno == EINVAL ? "not a regular file" : std::strerror(errno);
  struct stat info{};
  Elf64_Ehdr header{};
  std::string problem;
  if (::fstat(fd, &info) != 0 || !ReadAt(fd, &header, sizeof header, 0) ||
      std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_phentsize != sizeof(Elf64_Phdr)) {
    problem = "not a 64-bit shared library";
  } else {
    const uint64_t size = uint64_t(info.st_size);
    const uint64_t tables = header.e_phoff + uint64_t(header.e_phnum) * sizeof(Elf64_Phdr);
    const uint64_t sections = header.e_shoff + uint64_t(header.e_shnum) * header.e_shentsize;
    if (tables > size || sections > size) problem = "cut short (its tables end beyond the file)";
    for (uint16_t i = 0; problem.empty() && i < header.e_phnum; ++i) {
      Elf64_Phdr segment{};
      if (!ReadAt(fd, &segment, sizeof segment, header.e_phoff + uint64_t(i) * sizeof segment)) {
        problem = "cut short in its program headers";
      } else if (segment.p_type == PT_LOAD && segment.p_offset + segment.p_filesz > size) {
        problem = "cut short (a segment ends beyond the file)";
      }
    }
  }
  ::close(fd);
  return problem;
}

std::shared_ptr<PluginApi> ImportPlugin(const std::string& path, std::string& failure) {
  failure = PluginFileProblem(path);
  if (!failure.empty()) return nullptr;
  try {
    boost::shared_ptr<PluginApi> imported =
        boost::dll::import<PluginApi>(boost::dll::fs::path(path), PluginSymbol, boost::dll::load_mode::default_mode);
    // The object lives in the library: the shared reference only holds the library's reference.
    return std::shared_ptr<PluginApi>(imported.get(), [library = imported](PluginApi*) {});
  } catch (const std::exception& error) {
    failure = error.what();
    return nullptr;
  }
}

void LoadStartPlugin(const CanvasCallbacks* callbacks) {
  const std::string path = PlainPluginPath();
  if (!PathExists(path)) return;
  std::printf("Found plugin '%s'\n", path.c_str());
  std::fflush(stdout);
  std::string failure;
  g_plugin = ImportPlugin(path, failure);
  if (!g_plugin) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Plugin '%s' not loaded: %s", path.c_str(), failure.c_str());
    return;
  }
  g_plugin->attach(callbacks);
}

bool RunPluginOnce(const std::string& path, const CanvasCallbacks* callbacks, std::string& failure) {
  const std::shared_ptr<PluginApi> plugin = ImportPlugin(path, failure);
  if (!plugin) return false;
  plugin->attach(callbacks);
  plugin->run();
  return true;
}
