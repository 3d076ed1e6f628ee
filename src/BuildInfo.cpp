// The program's name and build stamp.
#include "BuildInfo.h"

namespace tn {
const char* ProgramName() { return "Tarnvel " TN_VERSION; }
const char* BuildStamp() { return __DATE__ " " __TIME__; }
}  // namespace tn
