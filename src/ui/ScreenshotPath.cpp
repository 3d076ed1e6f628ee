// The default screenshot file in the temporary directory.
#include "ui/ScreenshotPath.h"

#include "platform/Platform.h"

std::string ScreenshotPath() { return TempDir() + "/tarnvel.png"; }
