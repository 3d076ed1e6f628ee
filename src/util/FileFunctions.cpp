// Path tests and whole-file writes that report every failure by their result.
#include "util/FileFunctions.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

std::string PathSeparator() { return "/"; }

bool PathExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::status(path, error));
}

bool IsDirectory(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(std::filesystem::status(path, error));
}

bool NameTooLong(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
  return status.type() == std::filesystem::file_type::none && error == std::errc::filename_too_long;
}

bool WriteTextFile(const std::string& path, const std::string& text) {
  return WriteBytesToFile(text.c_str(), std::strlen(text.c_str()), path, false);
}

bool WriteBytesToFile(const void* data, size_t length, const std::string& path, bool append) {
  if (!data || path.empty()) return false;
  FILE* file = std::fopen(path.c_str(), append ? "abe" : "wbe");
  if (!file) return false;
  bool written = std::fwrite(data, 1, length, file) == length;
  // Buffered bytes reach the disk only at close, so its result counts too.
  bool closed = std::fclose(file) == 0;
  return written && closed;
}
