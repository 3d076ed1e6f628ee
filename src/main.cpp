// Program entry: prints the build line. The engine takes over here once it exists.
#include <cstdio>

#include "BuildInfo.h"

int main() {
  std::printf("%s, build %s\n", tn::ProgramName(), tn::BuildStamp());
  return 0;
}
