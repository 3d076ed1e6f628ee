// Path tests and whole-file writing on UTF-8 paths.
#pragma once

#include <cstddef>
#include <string>

std::string PathSeparator();  // "/"
// True when anything exists at path; false when nothing does or the test itself fails. Never throws.
bool PathExists(const std::string& path);
bool IsDirectory(const std::string& path);  // never throws either
// True when the file system refuses the path as too long (a name beyond 255 bytes, or the whole path
// beyond its limit): no file can stand there.
bool NameTooLong(const std::string& path);
// Creates or replaces the file with text up to its first 0 character. True only when every byte
// reached the file.
bool WriteTextFile(const std::string& path, const std::string& text);
// Writes length bytes, appending or replacing. False for null data, an empty path or a failed write.
bool WriteBytesToFile(const void* data, size_t length, const std::string& path, bool append);
