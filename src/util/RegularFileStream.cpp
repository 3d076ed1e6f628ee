// Opening a picture, font or sound through a descriptor checked to be a regular file of bounded size.
#include "util/RegularFileStream.h"

#include <SDL_error.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "util/RegularFile.h"

namespace {

// The file behind a stream: its descriptor, the size it had when opened and the read position.
struct BoundedFile {
  int fd;
  Sint64 size;
  // Kept here because pread neither uses nor moves the descriptor's own offset.
  Sint64 position;
};

// Valid only for streams made by RegularFileStream, which puts the BoundedFile into data1.
BoundedFile& BoundedFileOf(SDL_RWops* stream) { return *static_cast<BoundedFile*>(stream->hidden.unknown.data1); }

Sint64 BoundedSize(SDL_RWops* stream) { return BoundedFileOf(stream).size; }

// Positions stay within the file, as in SDL's streams over memory.
Sint64 BoundedSeek(SDL_RWops* stream, Sint64 offset, int whence) {
  BoundedFile& file = BoundedFileOf(stream);
  Sint64 base = 0;
  if (whence == RW_SEEK_CUR) base = file.position;
  else if (whence == RW_SEEK_END) base = file.size;
  else if (whence != RW_SEEK_SET) return SDL_SetError("Unknown value for 'whence'");
  // Both limits are tested before adding, so base + offset cannot overflow. With size 100 and
  // position 40, an offset of -50 from the current position gives 0, 10 gives 50, and 70 is more
  // than the 60 left and gives 100.
  file.position = offset < -base ? 0 : offset > file.size - base ? file.size : base + offset;
  return file.position;
}

size_t BoundedRead(SDL_RWops* stream, void* bytes, size_t size, size_t count) {
  BoundedFile& file = BoundedFileOf(stream);
  if (size == 0 || count == 0 || file.position >= file.size) return 0;
  const size_t left = size_t(file.size - file.position);
  // Dividing avoids an overflow in size * count. With 10 bytes left, size 4 and count 3, 3 is
  // above 10 / 4 = 2, so all 10 bytes are wanted; the position moves by 10, but the result is 2
  // whole items.
  const size_t wanted = count > left / size ? left : size * count;
  size_t got = 0;
  while (got < wanted) {
    const ssize_t n = ::pread(file.fd, static_cast<char*>(bytes) + got, wanted - got, file.position + Sint64(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) SDL_SetError("Error reading the file: %s", std::strerror(errno));
    // Zero means the file ended before its recorded size; bytes already read still count.
    if (n <= 0) break;
    got += size_t(n);
  }
  file.position += Sint64(got);
  return got / size;
}

size_t BoundedWrite(SDL_RWops*, const void*, size_t, size_t) {
  SDL_SetError("The file is open for reading only");
  return 0;
}

int BoundedClose(SDL_RWops* stream) {
  // The pointer is taken while the stream still exists, since the descriptor, the BoundedFile and
  // the SDL_RWops all end here, even when close reports a failure.
  BoundedFile* file = &BoundedFileOf(stream);
  const int closed = ::close(file->fd);
  delete file;
  SDL_FreeRW(stream);
  return closed == 0 ? 0 : -1;
}

void Refuse(const char* path, std::string why, std::string& reason) {
  // SDL's message is made first, because the move below may leave why without its text.
  SDL_SetError("Couldn't open %s: %s", path ? path : "", why.c_str());
  reason = std::move(why);
}

}  // namespace

SDL_RWops* RegularFileStream(const char* path, std::string& why) {
  const int fd = path ? tn::OpenRegularFile(path) : -1;
  if (fd < 0) {
    Refuse(path, !path ? "no file name" : errno == EINVAL ? "not a regular file" : std::strerror(errno), why);
    return nullptr;
  }
  struct stat info{};
  const bool sized = ::fstat(fd, &info) == 0;
  // Saved at once, as the close below may overwrite errno before the reason is built.
  const int statError = errno;
  if (!sized || info.st_size <= 0 || info.st_size > kDataFileMaxBytes) {
    ::close(fd);
    Refuse(path,
            !sized                  ? std::strerror(statError)
            : info.st_size <= 0     ? std::string("empty")
                                    : "larger than " + std::to_string(kDataFileMaxBytes) + " bytes",
            why);
    return nullptr;
  }
  SDL_RWops* stream = SDL_AllocRW();
  if (!stream) {
    ::close(fd);
    // SDL_AllocRW has set SDL's error itself, so it is passed on and Refuse is not needed.
    why = SDL_GetError();
    return nullptr;
  }
  stream->size = BoundedSize;
  stream->seek = BoundedSeek;
  stream->read = BoundedRead;
  stream->write = BoundedWrite;
  stream->close = BoundedClose;
  stream->type = SDL_RWOPS_UNKNOWN;
  // From here on the stream owns fd, and BoundedClose releases both.
  stream->hidden.unknown.data1 = new BoundedFile{fd, Sint64(info.st_size), 0};
  stream->hidden.unknown.data2 = nullptr;
  return stream;
}

SDL_RWops* RegularFileStream(const char* path) {
  // The reason is dropped here, but SDL's error still carries it.
  std::string why;
  return RegularFileStream(path, why);
}
