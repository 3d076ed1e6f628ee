// Executable folder, temporary folder, plug-in suffix and the file-size signal on Linux.
#include "platform/Platform.h"

#include <unistd.h>

#include <csignal>

#include <cstdlib>
#include <vector>

namespace tn {
std::string ExecutableDir() {
  std::vector<char> buffer(256);
  for (;;) {
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return {};
    // readlink truncates silently; a full buffer means the path may be longer.
    if (static_cast<size_t>(length) < buffer.size()) {
      std::string path(buffer.data(), static_cast<size_t>(length));
      return path.substr(0, path.rfind('/') + 1);
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string TempDir() {
  for (const char* name : {"TEMP", "TMP", "TMPDIR"}) {
    const char* value = std::getenv(name);
    if (value && *value) {
      std::string dir = value;
      while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
      return dir;
    }
  }
  return "/tmp";
}

const char* PluginSuffix() { return ".so"; }

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }
}  // namespace tn
