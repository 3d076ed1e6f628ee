// The engine's sound: whether a device opened, the water's ambient sound and the key click.
#pragma once

#include "ui/sound/AmbientWaterSound.h"

struct Mix_Chunk;

struct EngineSound {
  bool available = false;
  AmbientWaterSound ambient;
  Mix_Chunk* click = nullptr;  // the built-in key click; null without sound
};
