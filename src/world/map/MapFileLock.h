// Advisory locks on map files: a running program holds the lock of the map it would save, so that a
// second program neither takes that map as its own nor saves over it.
#pragma once

#include <string>

// Why a map is not taken while another program holds it (the reply and the log name it).
inline constexpr const char* kMapInUseReason = "it is in use by another running Tarnvel";

// One flock on a map file, held through an open descriptor: the kernel drops it when the process ends,
// however it ends. A save replaces the file by a rename, so the written file is locked before it
// takes the map's place and the lock moves with it.
class MapFileLock {
 public:
  enum class Claim {
    Taken,          // held now (or already by this lock)
    NoFile,         // nothing to lock at the path (no file, or no regular file)
    HeldElsewhere,  // another open of the file holds it: another program
    Failed,         // the file cannot be opened or the file system keeps no locks: nothing held
  };

  MapFileLock() = default;
  ~MapFileLock() { release(); }
  MapFileLock(MapFileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  MapFileLock& operator=(MapFileLock&& other) noexcept;
  MapFileLock(const MapFileLock&) = delete;
  MapFileLock& operator=(const MapFileLock&) = delete;

  // Takes the lock of the file at path (symlinks followed) in place of the one held; a lock that is
  // not taken leaves the one held as it was.
  Claim claim(const std::string& path);
  // Locks the file this program has just written and still has open at fd (the descriptor is
  // duplicated); the lock held before is let go. False when the file system keeps no locks.
  bool lockWritten(int fd);
  // True when this holds the lock of the file that the path names now.
  bool holds(const std::string& path) const;
  bool held() const { return fd_ >= 0; }
  void release();

 private:
  int fd_ = -1;
};
