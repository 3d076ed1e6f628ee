// In-house path and file functions on UTF-8 paths with "/" separators.
#pragma once

#include <cstdint>
#include <string>

// The part after the last "/" (a pointer into path), or the whole path.
const char* CorvanBaseName(const char* path);
int CorvanPathExists(const char* path);  // 1 for any existing object
int CorvanIsDirectory(const char* path);
// Creates one level; 1 when the path is a directory afterwards (so an existing one counts).
int CorvanMakeDir(const char* path);
// Creates every level of path (one trailing "/" ignored); 0 at the first level that fails.
int CorvanMakeDirs(const char* path);
int64_t CorvanFileSize64(const char* path);  // 0 when the file cannot be opened
uint32_t CorvanFileSize(const char* path);   // 0xFFFFFFFF when the file cannot be opened
// Appends "name: value" to debug_value.txt in the temporary folder.
void CorvanDebugValue(const char* name, int value);
// Where CorvanDebugValue writes.
std::string CorvanDebugValuePath();
