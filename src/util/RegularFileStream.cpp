// Opening a picture, font or sound through a descriptor checked to be a regular file.
#include "util/RegularFileStream.h"

#include <SDL_error.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "util/RegularFile.h"

SDL_RWops* RegularFileStream(const char* path) {
  const int fd = path ? tn::OpenRegularFile(path) : -1;
  if (fd < 0) {
    const char* why = !path ? "no file name" : errno == EINVAL ? "not a regular file" : std::strerror(errno);
    SDL_SetError("Couldn't open %s: %s", path ? path : "", why);
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, "rb");
  if (!file) {
    SDL_SetError("Couldn't open %s: %s", path, std::strerror(errno));
    ::close(fd);
    return nullptr;
  }
  SDL_RWops* stream = SDL_RWFromFP(file, SDL_TRUE);
  if (!stream) std::fclose(file);
  return stream;
}
