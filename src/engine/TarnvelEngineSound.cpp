// The audio set-up of the engine: device, built-in key click, effect sounds and the water sounds.
#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/TarnvelEngine.h"
#include "ui/sound/KeyClick.h"
#include "ui/sound/SoundFile.h"

namespace {
bool SoundFileLoads(const char* path) {
  Mix_Chunk* sound = LoadSoundFile(path);
  if (!sound) return false;
  // The effect sounds only prove that the sound files are installed; they are never played.
  Mix_FreeChunk(sound);
  return true;
}
}  // namespace

void TarnvelEngine::setUpSound() {
  sound.available = true;
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) sound.available = false;
  if (!sound.available || SDL_GetNumAudioDevices(0) <= 0 || Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 2048) != 0) {
    sound.available = false;
    return;
  }
  SDL_RWops* click = SDL_RWFromConstMem(g_embeddedKeyClick, int(g_embeddedKeyClickSize));
  sound.click = click ? Mix_LoadWAV_RW(click, 1) : nullptr;
  if (!SoundFileLoads("data/explosion.ogg") || !SoundFileLoads("data/keyclick.ogg")) sound.available = false;
  Mix_AllocateChannels(12);
  sound.ambient.load();
}
