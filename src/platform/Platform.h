// The small Linux layer: where the executable lives, the temporary folder, the plug-in file suffix.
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
}  // namespace tn

using tn::ExecutableDir;
using tn::PluginSuffix;
using tn::TempDir;
