// What the water sound needs of the mixer, the clock and the random numbers: SDL_mixer in the program, a recorder in tests.
#pragma once

#include <cstdint>

struct Mix_Chunk;

class SoundMixer {
 public:
  virtual ~SoundMixer() = default;
  // Milliseconds since start (SDL_GetTicks).
  virtual uint32_t ticks() = 0;
  // A random number 0..32767, the range the sound's chances are worked out for.
  virtual int random() = 0;
  virtual bool playing(int channel) = 0;
  // Plays the sound on the channel (loops -1: endlessly); the channel, or -1 when it cannot.
  virtual int play(int channel, Mix_Chunk* sound, int loops) = 0;
  virtual void halt(int channel) = 0;
  virtual void setVolume(int channel, int volume) = 0;
  virtual void setPanning(int channel, int left, int right) = 0;
};

// The program's mixer: SDL_mixer's channels, SDL_GetTicks and rand().
SoundMixer& SdlSoundMixer();
