// Path tests and whole-file writing on UTF-8 paths.
#pragma once

#include <cstddef>
#include <string>

std::string PathSeparator();  // "/"
// True when anything exists at path; false when nothing does or the test itself fails. Never throws.
bool PathExists(const std::string& path);
bool IsDirectory(const std::string& path);  // never throws either
// Creates or replaces the file with text up to its first 0 character. True only when every byte
// reached the file.
bool WriteTextFile(const std::string& path, const std::string& text);
// Writes length bytes, appending or replacing. False for null data, an empty path or a failed write.
bool WriteBytesToFile(const void* data, size_t length, const std::string& path, bool append);
