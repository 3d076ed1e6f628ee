// An SDL stream over a file only when it is a regular file, for the pictures, fonts and sounds a program reads.
#pragma once

#include <SDL_rwops.h>

// A read stream over path when it is a regular file; null otherwise (missing, a FIFO, a device, a
// folder), with SDL's error saying why, as SDL_RWFromFile gives for a missing file. The file is opened
// without blocking, so a FIFO put in its place never holds the caller, and close-on-exec, so no child
// holds it. Closing the stream closes the file.
SDL_RWops* RegularFileStream(const char* path);
