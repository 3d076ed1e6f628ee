// The pass gate: a mutex, a flag per side and a condition the closing side waits on.
#include "engine/PassGate.h"

PassGate g_refreshGate;

bool PassGate::tryBegin() {
  std::lock_guard lock(mutex_);
  if (closed_) return false;
  passRunning_ = true;
  return true;
}

void PassGate::end() {
  {
    std::lock_guard lock(mutex_);
    passRunning_ = false;
  }
  passEnded_.notify_all();
}

void PassGate::close() {
  std::unique_lock lock(mutex_);
  closed_ = true;
  passEnded_.wait(lock, [this] { return !passRunning_; });
}

void PassGate::open() {
  std::lock_guard lock(mutex_);
  closed_ = false;
}
