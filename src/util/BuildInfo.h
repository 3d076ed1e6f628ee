// The product name with its version and the build stamp, as printed in the build line at start.
#pragma once

namespace tn {
const char* ProgramName();   // "TARNVEL <version>"
const char* BuildStamp();    // the build time as YYYYMMDDhhmmss
}  // namespace tn
