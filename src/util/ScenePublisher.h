// Hands the scenes the simulation thread builds to the thread that draws them, without a new scene per
// build: three scenes take turns as the one being built, the one published and the one being drawn.
#pragma once

#include <array>
#include <mutex>

namespace tn {

// Which scene plays which part changes only under the mutex, so the builder never writes into a scene
// the drawing side may still read, and every scene keeps its vectors' capacity from build to build.
template <class Scene>
class ScenePublisher {
 public:
  // Simulation thread: the scene to build into, neither published nor drawn. It still holds what it
  // held when it was last built, so the builder clears what it fills.
  Scene& draft() {
    std::lock_guard<std::mutex> guard(mutex_);
    draft_ = 0;
    while (draft_ == published_ || draft_ == drawn_) ++draft_;
    return scenes_[size_t(draft_)];
  }
  // Simulation thread: the scene draft() handed out last becomes the published one.
  void publish() {
    std::lock_guard<std::mutex> guard(mutex_);
    published_ = draft_;
  }
  // Drawing thread: takes the newest published scene (none before the first is published).
  void adopt() {
    std::lock_guard<std::mutex> guard(mutex_);
    drawn_ = published_;
  }
  // The scene adopted last, nullptr before; for the drawing thread, which alone changes it.
  const Scene* drawn() const { return drawn_ < 0 ? nullptr : &scenes_[size_t(drawn_)]; }
  // The scene published last, nullptr before; for the simulation thread, which alone changes it.
  const Scene* published() const { return published_ < 0 ? nullptr : &scenes_[size_t(published_)]; }

 private:
  std::mutex mutex_;
  std::array<Scene, 3> scenes_;
  int draft_ = -1;
  int published_ = -1;
  int drawn_ = -1;
};

}  // namespace tn
