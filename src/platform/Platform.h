// The small Linux layer: where the executable lives, the temporary folder, the plug-in file suffix,
// the file-size signal.
#pragma once

#include <string>

namespace tn {
// Folder of the running executable (from /proc/self/exe), with a trailing '/'.
// Empty when the link cannot be read.
std::string ExecutableDir();
// TEMP, then TMP, then TMPDIR, then "/tmp"; the first that is set and not empty. No trailing '/'.
std::string TempDir();
// File suffix of loadable plug-ins: ".so".
const char* PluginSuffix();
// A write beyond the file-size limit (ulimit -f) then fails with EFBIG, which the save reports,
// instead of SIGXFSZ ending the process with the temporary file left and the world lost.
void IgnoreFileSizeSignal();
}  // namespace tn

using tn::ExecutableDir;
using tn::PluginSuffix;
using tn::TempDir;
