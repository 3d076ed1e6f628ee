// Writing what the renderer has drawn so far into a PNG file.
#pragma once

#include <string>

// A screenshot's folder, held open from the moment its path was checked, and the file's name in it:
// the picture goes into that folder even when a folder of the path is replaced by a link meanwhile.
class ScreenshotFolder {
 public:
  ScreenshotFolder() = default;
  ~ScreenshotFolder();
  ScreenshotFolder(ScreenshotFolder&& other) noexcept;
  ScreenshotFolder& operator=(ScreenshotFolder&& other) noexcept;
  ScreenshotFolder(const ScreenshotFolder&) = delete;
  ScreenshotFolder& operator=(const ScreenshotFolder&) = delete;

  // Opens the folder of path, resolving its links now; false with the reason when there is none or
  // the path names no file in it.
  bool open(const std::string& path);
  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const std::string& fileName() const { return fileName_; }
  const std::string& problem() const { return problem_; }
  // The open folder's path as it is now, links resolved; empty when it is not open.
  std::string resolvedPath() const;

 private:
  int fd_ = -1;
  std::string fileName_;
  std::string problem_;
};

// Why no picture may go to the folder's file, or empty: the folder did not open, or the name is taken
// by something other than an earlier picture (another file, a link, a FIFO or a device).
std::string ScreenshotRefusal(const ScreenshotFolder& folder);

// The window's current picture (ARGB8888) as a PNG file at path; false with a log line when it
// cannot be read or written, false without one when the renderer has no picture. With a folder the
// file is written into that open folder; without one the path's folder is opened now.
bool saveScreenshot(const std::string& path, const ScreenshotFolder* folder = nullptr);
