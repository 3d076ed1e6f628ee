// Advisory map file locks with flock: taken without waiting, checked against the file the path names.
#include "world/map/MapFileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "util/RegularFile.h"

namespace {
constexpr int kClaimAttempts = 8;

// The descriptor and the path name the same file.
bool SameFileAsPath(int fd, const std::string& path) {
  struct stat open{}, named{};
  return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}
}  // namespace

MapFileLock& MapFileLock::operator=(MapFileLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

MapFileLock::Claim MapFileLock::claim(const std::string& path) {
  if (holds(path)) return Claim::Taken;
  for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
    // Only a regular file, opened without blocking: a FIFO at the path cannot hold the program.
    const int fd = tn::OpenRegularFile(path);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR || errno == EINVAL ? Claim::NoFile : Claim::Failed;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      ::close(fd);
      return error == EWOULDBLOCK ? Claim::HeldElsewhere : Claim::Failed;
    }
    // A save by another program may have put a new file at the path since the open: lock that one.
    if (!SameFileAsPath(fd, path)) {
      ::close(fd);
      continue;
    }
    release();
    fd_ = fd;
    return Claim::Taken;
  }
  return Claim::Failed;
}

bool MapFileLock::lockWritten(int fd) {
  const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (own < 0) return false;
  if (::flock(own, LOCK_EX | LOCK_NB) != 0) {
    ::close(own);
    return false;
  }
  release();
  fd_ = own;
  return true;
}

bool MapFileLock::holds(const std::string& path) const { return fd_ >= 0 && SameFileAsPath(fd_, path); }

void MapFileLock::release() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}
