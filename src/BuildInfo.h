// The program's name and build stamp, as printed in the build line at start.
#pragma once

namespace tn {
const char* ProgramName();   // "Tarnvel <version>"
const char* BuildStamp();    // date and time of the build
}  // namespace tn
