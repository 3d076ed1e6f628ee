// Waiting for the engine's threads with a deadline.
#include "engine/ThreadExits.h"

#include <algorithm>

// Keeps names_ and ended_ in step under mutex_, so the index returned here identifies one thread
// in both, and ended() wakes waitForAll to test the flags again.
int ThreadExits::add(std::string name) {
  const std::lock_guard<std::mutex> lock(mutex_);
  names_.push_back(std::move(name));
  ended_.push_back(false);
  return int(names_.size()) - 1;
}

void ThreadExits::ended(int thread) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    ended_.at(std::size_t(thread)) = true;
  }
  changed_.notify_all();
}

std::vector<std::string> ThreadExits::waitForAll(std::chrono::milliseconds patience) {
  std::unique_lock<std::mutex> lock(mutex_);
  const auto allEnded = [this] { return std::all_of(ended_.begin(), ended_.end(), [](bool ended) { return ended; }); };
  // With no thread added this returns at once; after a timeout the lock is held again, so the list
  // below is consistent.
  changed_.wait_for(lock, patience, allEnded);
  std::vector<std::string> running;
  for (std::size_t thread = 0; thread < names_.size(); ++thread)
    if (!ended_[thread]) running.push_back(names_[thread]);
  return running;
}
