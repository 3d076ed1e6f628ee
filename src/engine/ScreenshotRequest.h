// A screenshot asked for by a key or the console, taken at the end of the next frame.
#pragma once

#include <optional>
#include <string>

#include "ui/window/SaveScreenshot.h"

struct ScreenshotRequest {
  std::string path;  // none asked for while empty
  // The folder of a screenshot the console asked for, opened when its line ran; none: opened at the frame.
  std::optional<ScreenshotFolder> folder;
};
