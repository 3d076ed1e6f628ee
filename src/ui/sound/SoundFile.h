// A sound file of the program's data loaded for SDL_mixer, with the data files' size bound and warning.
#pragma once

#include <SDL_mixer.h>

// The sound, or null (the warning names the file and why). Free with Mix_FreeChunk.
Mix_Chunk* LoadSoundFile(const char* path);
