// Paths, folders, file sizes and the debug value file of the in-house library.
#include "util/CorvanFiles.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Platform.h"

// Splits and checks paths, creates folders, measures files and appends named values to a text
// file. CorvanMakeDirs calls CorvanMakeDir once per level, and that lets CorvanIsDirectory decide
// the result. Files are opened and closed within a single call, so nothing stays open between
// calls.
const char* CorvanBaseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

int CorvanPathExists(const char* path) {
  struct stat info;
  return path && stat(path, &info) == 0 ? 1 : 0;
}

int CorvanIsDirectory(const char* path) {
  struct stat info;
  return path && stat(path, &info) == 0 && S_ISDIR(info.st_mode) ? 1 : 0;
}

int CorvanMakeDir(const char* path) {
  if (!path) return 0;
  // The result is ignored because mkdir also fails for a folder that already exists; the check
  // afterwards tells that case from a real failure.
  mkdir(path, 0777);
  return CorvanIsDirectory(path);
}

int CorvanMakeDirs(const char* path) {
  if (!path || !*path) return 0;
  std::string whole = path;
  if (whole.size() > 1 && whole.back() == '/') whole.pop_back();
  // The search starts at 1 so that a leading "/" is not taken for an empty level: "/a/b/c" creates
  // "/a", then "/a/b", and the last level follows after the loop.
  for (size_t slash = whole.find('/', 1); slash != std::string::npos; slash = whole.find('/', slash + 1)) {
    if (!CorvanMakeDir(whole.substr(0, slash).c_str())) return 0;
  }
  return CorvanMakeDir(whole.c_str());
}

int64_t CorvanFileSize64(const char* path) {
  FILE* file = path ? std::fopen(path, "rbe") : nullptr;
  if (!file) return 0;
  int64_t size = fseeko(file, 0, SEEK_END) == 0 ? static_cast<int64_t>(ftello(file)) : 0;
  std::fclose(file);
  return size < 0 ? 0 : size;
}

uint32_t CorvanFileSize(const char* path) {
  FILE* file = path ? std::fopen(path, "rbe") : nullptr;
  if (!file) return 0xFFFFFFFFu;
  std::fclose(file);
  return static_cast<uint32_t>(CorvanFileSize64(path));
}

std::string CorvanDebugValuePath() { return TempDir() + "/debug_value.txt"; }

void CorvanDebugValue(const char* name, int value) {
  FILE* file = std::fopen(CorvanDebugValuePath().c_str(), "a+e");
  if (!file) return;
  std::fprintf(file, "%s: %d\n", name ? name : "", value);
  std::fclose(file);
}
