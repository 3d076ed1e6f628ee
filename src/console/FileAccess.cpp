// Confines the file commands of TCP clients to the program's data folder and the screenshot folder.
#include "console/FileAccess.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "console/CmdParser.h"
#include "platform/Platform.h"
#include "util/FileFunctions.h"

namespace fs = std::filesystem;

namespace tn::console {

namespace {

// The fully resolved form of a path that may not exist yet: links and ".." of the existing part resolved.
fs::path Resolved(const std::string& path) {
  std::error_code error;
  fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
  return error ? fs::path() : resolved;
}

}  // namespace

bool TcpFilesAnyFromEnvironment() {
  const char* setting = std::getenv("TN_TCP_FILES");
  return setting && std::strcmp(setting, "any") == 0;
}

bool PathInsideFolder(const std::string& path, const std::string& folder) {
  if (path.empty()) return false;
  const fs::path file = Resolved(path);
  const fs::path root = Resolved(folder);
  if (file.empty() || root.empty()) return false;
  // Component by component, so that "data2" is not inside "data".
  auto f = file.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++f) {
    if (r->empty()) continue;  // the empty last element of a path with a trailing '/'
    if (f == file.end() || *f != *r) return false;
  }
  return f != file.end();
}

std::string RefuseFileForParser(const CmdParser& parser, const std::string& path, FileUse use) {
  if (parser.sourceName() != "net" || TcpFilesAnyFromEnvironment()) return {};
  // No folder takes such a name: the real cause comes first, lifting the folder rule would not help.
  if (NameTooLong(path)) return std::strerror(ENAMETOOLONG);
  if (use == FileUse::Screenshot) {
    if (PathInsideFolder(path, TempDir())) return {};
    return "a TCP client may only write screenshots into " + TempDir() + " (TN_TCP_FILES=any lifts this)";
  }
  // The program works in its own folder, so data/ is the one beside it.
  if (PathInsideFolder(path, "data")) return {};
  return "a TCP client may only name files inside the program's data folder (TN_TCP_FILES=any lifts this)";
}

}  // namespace tn::console
