// Loading and playing WAV sounds with SDL_mixer.
#include "ui/sound/WavSound.h"

#include <cstdio>

#include "util/RegularFileStream.h"

Mix_Chunk* LoadWav(const char* path) {
  SDL_RWops* stream = RegularFileStream(path);
  // Closed here rather than by the mixer, which leaks the stream of a file in an unknown format.
  Mix_Chunk* sound = stream ? Mix_LoadWAV_RW(stream, 0) : nullptr;
  if (stream) SDL_RWclose(stream);
  if (!sound) std::printf("Audio-Sample failure\n");
  return sound;
}

void PlayWav(Mix_Chunk* sound) {
  if (Mix_PlayChannel(-1, sound, 0) == -1) std::fprintf(stderr, "Unable to play WAV file: %s\n", SDL_GetError());
}
