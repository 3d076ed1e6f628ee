// Whole-file reading through a descriptor that was checked to be a regular file.
#include "util/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tn {

// Opens first and checks the type afterwards on the descriptor, so replacing the path between the
// two steps cannot change what is read. ReadRegularFile builds on this, adding the size limit, the
// read loop and a reason in words.
int OpenRegularFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info{};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    // Set after close, which may itself change errno; ReadRegularFile recognises this case by the
    // value.
    errno = EINVAL;
    return -1;
  }
  return fd;
}

bool ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& text, std::string& reason) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) {
    reason = errno == ENOENT ? "not found" : errno == EINVAL ? "not a regular file" : std::strerror(errno);
    return false;
  }
  struct stat info{};
  const bool sized = ::fstat(fd, &info) == 0;
  if (!sized || std::size_t(info.st_size) > maxBytes) {
    ::close(fd);
    reason = sized ? "larger than " + std::to_string(maxBytes) + " bytes" : std::strerror(errno);
    return false;
  }
  text.assign(std::size_t(info.st_size), '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += std::size_t(n);
  }
  // A file that shrank after fstat gives a shorter text, without the zero bytes that filled the
  // rest.
  text.resize(got);
  ::close(fd);
  return true;
}

}  // namespace tn
