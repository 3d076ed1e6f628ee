// The generated water sounds as the mixer decodes them: the stream loops without a click, the drips start and end
// in silence, the loop does not fade.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ScopedEnv.h"
#include "TestPaths.h"

namespace tn::test {
namespace {

class WaterSoundFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 2048), 0) << Mix_GetError();
  }
  void TearDown() override {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  // The left channel of a data/ sound as decoded for the 44.1 kHz stereo device.
  std::vector<int> left(const std::string& name) {
    const std::string path = RuntimeDir() + "/data/" + name + ".ogg";
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
      ADD_FAILURE() << path << ": " << Mix_GetError();
      return {};
    }
    std::vector<int> samples;
    const auto* frames = reinterpret_cast<const int16_t*>(chunk->abuf);
    for (size_t i = 0; i + 1 < chunk->alen / 2; i += 2) samples.push_back(frames[i]);
    Mix_FreeChunk(chunk);
    return samples;
  }
  ScopedEnv audio_{"SDL_AUDIODRIVER", "dummy"};
};

double Rms(const std::vector<int>& s, size_t from, size_t count) {
  double sum = 0.0;
  for (size_t i = from; i < from + count; ++i) sum += double(s[i]) * s[i];
  return std::sqrt(sum / double(count));
}

TEST_F(WaterSoundFiles, TheStreamLoopsWithoutAClick) {
  const std::vector<int> loop = left("splash_loop");
  ASSERT_GE(loop.size(), 44100u * 2);
  std::vector<int> steps;
  for (size_t i = 1; i < loop.size(); ++i) steps.push_back(std::abs(loop[i] - loop[i - 1]));
  std::sort(steps.begin(), steps.end());
  // The jump from the last sample back to the first is no larger than the steps inside the sound.
  const int seam = std::abs(loop.front() - loop.back());
  EXPECT_LE(seam, steps[steps.size() * 99 / 100]) << "median step " << steps[steps.size() / 2];
  // It runs at one loudness: no fade at either end, and it is heard.
  const size_t half = 22050;
  const double start = Rms(loop, 0, half), end = Rms(loop, loop.size() - half, half);
  EXPECT_GT(start, 1000.0);
  EXPECT_LT(std::max(start, end) / std::min(start, end), 1.5);
}

TEST_F(WaterSoundFiles, DripsStartAndEndInSilence) {
  for (const char* name : {"drip_water1", "drip_water2", "drip_water3", "drip_ground1", "drip_ground2"}) {
    const std::vector<int> drip = left(name);
    ASSERT_GT(drip.size(), 44100u / 20) << name;
    int peak = 0;
    for (int s : drip) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 16000) << name;
    EXPECT_LT(std::abs(drip.front()), 330) << name;
    EXPECT_LT(std::abs(drip.back()), 330) << name;
  }
}

}  // namespace
}  // namespace tn::test
