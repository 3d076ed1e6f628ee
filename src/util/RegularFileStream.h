// An SDL stream over a file only when it is a regular file, for the pictures, fonts and sounds a program reads.
#pragma once

#include <SDL_rwops.h>

#include <string>

// The largest picture, font or sound a program reads. The program's own are 4 KB to 70 KB; this leaves
// room for any a user puts in their place (minutes of sound, a photograph as background), while SDL's
// loaders read a larger file whole, or scan it through, however large it is.
inline constexpr Sint64 kDataFileMaxBytes = Sint64(16) << 20;

// A read stream over path when it is a regular file of 1 to kDataFileMaxBytes bytes; null otherwise
// (missing, a FIFO, a device, a folder, empty, too large), with SDL's error saying why as SDL_RWFromFile
// says it for a missing file ("Couldn't open <path>: <why>"). The file is opened without blocking, so a
// FIFO put in its place never holds the caller, and close-on-exec, so no child holds it. The stream
// reads no more than the size the file had when it was opened. Closing the stream closes the file.
SDL_RWops* RegularFileStream(const char* path);
// The same; why gets the reason alone ("empty", "larger than 16777216 bytes", "not a regular file", the
// system's words) when it gives none.
SDL_RWops* RegularFileStream(const char* path, std::string& why);
