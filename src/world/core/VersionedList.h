// Lists the simulation publishes for other threads, copied out only when their version changed.
#pragma once

#include <cstdint>
#include <limits>
#include <mutex>
#include <tuple>
#include <utility>
#include <vector>

// One or more lists under one mutex with one version. The simulation replaces or edits the lists
// with publish/update (each raises the version); a reader passes the version it holds and gets a
// copy only when it differs. Versions start at 1, so a reader starting from 0 gets the first copy.
template <class... Items>
class VersionedList {
 public:
  // Copies the lists into out and stores the version when callerVersion differs; else leaves both.
  bool fetch(int& callerVersion, std::vector<Items>&... out) const {
    std::lock_guard<std::mutex> guard(mutex_);
    if (callerVersion == version_) return false;
    assignAll(std::index_sequence_for<Items...>{}, out...);
    callerVersion = version_;
    return true;
  }

  // Replaces the lists by the given ones (the caller's vectors receive the old contents).
  void publish(std::vector<Items>&... lists) {
    std::lock_guard<std::mutex> guard(mutex_);
    swapAll(std::index_sequence_for<Items...>{}, lists...);
    raiseVersion();
  }

  // Runs fn(lists...) under the mutex, then raises the version.
  template <class Fn>
  void update(Fn&& fn) {
    std::lock_guard<std::mutex> guard(mutex_);
    std::apply(fn, lists_);
    raiseVersion();
  }

  int32_t version() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return version_;
  }

 private:
  template <size_t... I>
  void assignAll(std::index_sequence<I...>, std::vector<Items>&... out) const {
    ((out = std::get<I>(lists_)), ...);
  }
  template <size_t... I>
  void swapAll(std::index_sequence<I...>, std::vector<Items>&... lists) {
    (std::get<I>(lists_).swap(lists), ...);
  }
  // Never 0 (the readers' "nothing yet"), and no signed overflow after two billion publications.
  void raiseVersion() { version_ = version_ == std::numeric_limits<int32_t>::max() ? 1 : version_ + 1; }

  mutable std::mutex mutex_;
  std::tuple<std::vector<Items>...> lists_;
  int32_t version_ = 1;
};
