// A mixer that records what the water sound asks of it, and a simulation that hands out chosen sound emitters.
#pragma once

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "app/RecordingSimulation.h"
#include "ui/sound/SoundMixer.h"

namespace tn::test {

class RecordingMixer : public SoundMixer {
 public:
  uint32_t ticks() override { return now; }
  // The queued numbers first, then `otherRandom`.
  int random() override {
    if (randoms.empty()) return otherRandom;
    const int value = randoms.front();
    randoms.pop_front();
    return value;
  }
  bool playing(int channel) override { return busy.count(channel) != 0; }
  int play(int channel, Mix_Chunk* sound, int loops) override {
    calls.push_back("play " + std::to_string(channel) + " " + std::to_string(loops));
    played.push_back(sound);
    if (refusePlay) return -1;
    busy.insert(channel);
    return channel;
  }
  void halt(int channel) override {
    calls.push_back("halt " + std::to_string(channel));
    busy.erase(channel);
  }
  void setVolume(int channel, int volume) override {
    calls.push_back("volume " + std::to_string(channel) + " " + std::to_string(volume));
  }
  void setPanning(int channel, int left, int right) override {
    calls.push_back("pan " + std::to_string(channel) + " " + std::to_string(left) + " " + std::to_string(right));
  }
  // The calls since the last look, then forgotten.
  std::vector<std::string> takeCalls() {
    std::vector<std::string> taken;
    taken.swap(calls);
    return taken;
  }

  uint32_t now = 0;
  std::deque<int> randoms;
  int otherRandom = 0;
  std::set<int> busy;
  bool refusePlay = false;
  std::vector<std::string> calls;
  std::vector<Mix_Chunk*> played;
};

// Each take hands out `next` once; everything else is the real simulation's.
class EmitterSimulation : public RecordingSimulation {
 public:
  void takeSoundEmitters(std::vector<SoundEmitter>& list) override {
    ++takes;
    list.clear();
    list.swap(next);
  }
  std::vector<SoundEmitter> next;
  int takes = 0;
};

inline SoundEmitter Stream(int x, int y, float amount) {
  SoundEmitter e;
  e.x = x;
  e.y = y;
  e.amount = amount;
  e.stream = 1;
  return e;
}

inline SoundEmitter Drop(int x, int y, float amount, bool wet) {
  SoundEmitter e = Stream(x, y, amount);
  e.stream = 0;
  e.wetLanding = wet ? 1 : 0;
  return e;
}

}  // namespace tn::test
