// The program's sound mixer: SDL_mixer channels, SDL ticks and the C library's random numbers.
#include "ui/sound/SoundMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>

namespace {
class SdlMixer final : public SoundMixer {
 public:
  uint32_t ticks() override { return SDL_GetTicks(); }
  // The low 15 bits, whatever RAND_MAX is on this system.
  int random() override { return std::rand() & 0x7fff; }
  bool playing(int channel) override { return Mix_Playing(channel) != 0; }
  int play(int channel, Mix_Chunk* sound, int loops) override { return Mix_PlayChannelTimed(channel, sound, loops, -1); }
  void halt(int channel) override { Mix_HaltChannel(channel); }
  void setVolume(int channel, int volume) override { Mix_Volume(channel, volume); }
  void setPanning(int channel, int left, int right) override {
    Mix_SetPanning(channel, uint8_t(left), uint8_t(right));
  }
};
}  // namespace

SoundMixer& SdlSoundMixer() {
  static SdlMixer mixer;
  return mixer;
}
