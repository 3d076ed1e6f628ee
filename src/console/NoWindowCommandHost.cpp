// The host pointer of the commands, which starts at the host of a program without a window.
#include "console/NoWindowCommandHost.h"

namespace {

NoWindowHost g_noWindowHost;

}  // namespace

CommandHost& NoWindowCommandHost() { return g_noWindowHost; }

CommandHost* g_commandHost = &g_noWindowHost;
