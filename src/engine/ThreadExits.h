// The engine's threads report here as they return, so the end can wait for them with a deadline
// (SDL_WaitThread has none) and save the world even when one of them does not stop.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

class ThreadExits {
 public:
  // A place for a thread about to start; its body reports through ended() with the number returned.
  int add(std::string name);
  void ended(int thread);
  // Waits until every thread added has ended, at most `patience`; the names of those still running.
  std::vector<std::string> waitForAll(std::chrono::milliseconds patience);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> names_;
  std::vector<bool> ended_;
};
