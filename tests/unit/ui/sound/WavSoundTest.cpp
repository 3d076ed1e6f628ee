// WAV sounds loaded and played on the silent audio device.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "TestPaths.h"
#include "ui/sound/WavSound.h"

namespace {
void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A 16-bit mono PCM WAV file of `frames` samples of a square wave.
std::string SquareWaveWav(int frames) {
  std::string data;
  for (int i = 0; i < frames; ++i) PutLe(data, (i / 20) % 2 ? 0x2000 : 0xE000, 2);
  std::string wav = "RIFF";
  PutLe(wav, 36 + static_cast<uint32_t>(data.size()), 4);
  wav += "WAVEfmt ";
  PutLe(wav, 16, 4);
  PutLe(wav, 1, 2);          // PCM
  PutLe(wav, 1, 2);          // mono
  PutLe(wav, 22050, 4);      // sample rate
  PutLe(wav, 22050 * 2, 4);  // byte rate
  PutLe(wav, 2, 2);          // block align
  PutLe(wav, 16, 2);         // bits per sample
  wav += "data";
  PutLe(wav, static_cast<uint32_t>(data.size()), 4);
  return wav + data;
}

class WavSound : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 2048), 0) << Mix_GetError();
  }
  void TearDown() override {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  tn::test::TempFolder dir_{"wav-sound"};
};

TEST_F(WavSound, LoadsAndPlaysOnAFreeChannel) {
  std::string path = dir_.path() + "/click.wav";
  std::ofstream(path, std::ios::binary) << SquareWaveWav(22050);
  Mix_Chunk* sound = LoadWav(path.c_str());
  ASSERT_NE(sound, nullptr) << Mix_GetError();
  // Resampled to the device: 44100 Hz, 2 channels, 2 bytes, for one second of sound.
  EXPECT_EQ(sound->alen, 44100u * 2 * 2);
  ::testing::internal::CaptureStderr();
  PlayWav(sound);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(Mix_Playing(-1), 1);
  Mix_HaltChannel(-1);
  Mix_FreeChunk(sound);
}

TEST_F(WavSound, FailuresAreReported) {
  std::string garbage = dir_.path() + "/garbage.wav";
  std::ofstream(garbage) << "not a sound";
  for (const std::string& path : {dir_.path() + "/missing.wav", garbage}) {
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(LoadWav(path.c_str()), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Audio-Sample failure\n");
  }
  ::testing::internal::CaptureStderr();
  PlayWav(nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr().rfind("Unable to play WAV file: ", 0), 0u);
}
}  // namespace
