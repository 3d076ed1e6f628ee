// Loading and releasing the water sounds.
#include "ui/AmbientWaterSound.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace {
Mix_Chunk* LoadSound(const char* path) {
  SDL_RWops* stream = SDL_RWFromFile(path, "rb");
  // The 1 hands the stream to SDL_mixer, which closes it even when decoding fails; a missing or
  // undecodable file gives null.
  return stream ? Mix_LoadWAV_RW(stream, 1) : nullptr;
}
}  // namespace

void AmbientWaterSound::load() {
  splashLoop = LoadSound("data/splash_loop.ogg");
  // A drip that fails to load is left out, so both drip lists stay free of nulls and the
  // destructor frees their entries unchecked.
  for (const char* path : {"data/drip_water1.ogg", "data/drip_water2.ogg", "data/drip_water3.ogg"})
    if (Mix_Chunk* sound = LoadSound(path)) dripWater.push_back(sound);
  for (const char* path : {"data/drip_ground1.ogg", "data/drip_ground2.ogg"})
    if (Mix_Chunk* sound = LoadSound(path)) dripGround.push_back(sound);
  // Ground drips alone leave this false.
  active = splashLoop != nullptr || !dripWater.empty();
}

AmbientWaterSound::~AmbientWaterSound() {
  if (splashLoop) Mix_FreeChunk(splashLoop);
  for (Mix_Chunk* sound : dripWater) Mix_FreeChunk(sound);
  for (Mix_Chunk* sound : dripGround) Mix_FreeChunk(sound);
}
