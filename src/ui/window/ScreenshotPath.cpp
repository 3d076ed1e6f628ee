// The default screenshot file in the temporary directory.
#include "ui/window/ScreenshotPath.h"

#include "platform/Platform.h"

std::string ScreenshotPath() { return TempDir() + "/tarnvel.png"; }
