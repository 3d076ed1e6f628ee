// Loading a sound file of the program's data.
#include "ui/sound/SoundFile.h"

#include "util/DataFileLog.h"

Mix_Chunk* LoadSoundFile(const char* path) {
  return LoadDataFile(path, DataFileKind::Sound, [](SDL_RWops* stream) {
    // Closed here rather than by the mixer, which leaks the stream of a file in an unknown format.
    Mix_Chunk* sound = Mix_LoadWAV_RW(stream, 0);
    SDL_RWclose(stream);
    return sound;
  });
}
