// The default file of a screenshot taken without a name.
#pragma once

#include <string>

// "tarnvel.png" in the temporary directory (TEMP, TMP, TMPDIR, else /tmp).
std::string ScreenshotPath();
