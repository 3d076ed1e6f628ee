// Writing what the renderer has drawn so far into a PNG file.
#pragma once

#include <string>

// The window's current picture (ARGB8888) as a PNG file at path; false with a log line when it
// cannot be read or written, false without one when the renderer has no picture.
bool saveScreenshot(const std::string& path);
