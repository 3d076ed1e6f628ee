// The product name with its version and the build stamp (the compiler's date and time, reordered).
#include "util/BuildInfo.h"

#include <cstdio>
#include <cstring>

namespace tn {
const char* ProgramName() { return "TARNVEL " TN_VERSION; }

const char* BuildStamp() {
  static char stamp[15] = {};
  if (stamp[0] == '\0') {
    static const char months[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const char* date = __DATE__;  // "Mmm dd yyyy"
    const char* time = __TIME__;  // "hh:mm:ss"
    int month = 1;
    while (month < 12 && std::strncmp(months + 3 * (month - 1), date, 3) != 0) ++month;
    int day = (date[4] == ' ' ? 0 : date[4] - '0') * 10 + (date[5] - '0');
    std::snprintf(stamp, sizeof stamp, "%.4s%02d%02d%.2s%.2s%.2s", date + 7, month, day, time, time + 3, time + 6);
  }
  return stamp;
}
}  // namespace tn
