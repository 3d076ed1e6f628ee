// Warnings for data files that do not load, once per file.
#include "util/DataFileLog.h"

#include <SDL_error.h>

#include <mutex>
#include <set>

#include "util/CorvanLog.h"
#include "util/RegularFileStream.h"

// Failures to open and failures to decode meet in one logger, which remembers for the whole
// process the paths it has named. A failed open is logged here at once; a failed decode comes in
// later through DataFileNotLoaded.
SDL_RWops* DataFileStream(const char* path) {
  std::string why;
  SDL_RWops* stream = RegularFileStream(path, why);
  if (!stream) LogDataFileProblem(path, why);
  else SDL_ClearError();
  return stream;
}

void DataFileNotLoaded(const char* path, DataFileKind kind) {
  const char* what = kind == DataFileKind::Picture ? "picture" : kind == DataFileKind::Font ? "font" : "sound";
  std::string why = std::string("not a ") + what + " SDL can read";
  const char* error = SDL_GetError();
  if (error && *error) why += std::string(" (") + error + ")";
  LogDataFileProblem(path, why);
}

void LogDataFileProblem(const char* path, const std::string& why) {
  static std::mutex mutex;
  static std::set<std::string> told;
  {
    std::lock_guard lock(mutex);
    // A null path counts as the empty one, so the two share one warning. The lock covers only the
    // set and is released before the logging.
    if (!told.insert(path ? path : "").second) return;
  }
  TN_LOG(LogWarn, "Data file '%s' not loaded: %s", path ? path : "", why.c_str());
}
