// WAV sounds loaded for SDL_mixer and played on a free channel. The mixer must be open.
#pragma once

#include <SDL_mixer.h>

// Loads a WAV file; null after "Audio-Sample failure" when it cannot. Free with Mix_FreeChunk.
Mix_Chunk* LoadWav(const char* path);
// Plays the sound once on the first free channel; a failure is reported on standard error.
void PlayWav(Mix_Chunk* sound);
