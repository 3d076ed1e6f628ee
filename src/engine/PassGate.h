// The hand-over between the refresh thread's passes and the main thread's rebuild of the screen buffers.
#pragma once

#include <condition_variable>
#include <mutex>

// The refresh thread asks to begin each pass and reports its end; the main thread closes the gate,
// which waits until a running pass has ended, rebuilds the buffers and opens it again. While the gate
// is closed no pass begins.
class PassGate {
 public:
  // Refresh thread: true when a pass may run now (the gate is open); then end() must follow.
  bool tryBegin();
  void end();
  // Main thread: no new pass begins from now on; returns once no pass is running.
  void close();
  void open();

 private:
  std::mutex mutex_;
  std::condition_variable passEnded_;
  bool closed_ = false;
  bool passRunning_ = false;
};

// The gate of the one refresh thread.
extern PassGate g_refreshGate;

// While one lives no refresh pass runs: every load of a map and every clear of the world rewrites what
// the painter reads (the grid's size among it), so all of them go through this one paused path.
class RefreshPaused {
 public:
  RefreshPaused() { g_refreshGate.close(); }
  ~RefreshPaused() { g_refreshGate.open(); }
  RefreshPaused(const RefreshPaused&) = delete;
  RefreshPaused& operator=(const RefreshPaused&) = delete;
};
