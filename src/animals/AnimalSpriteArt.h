// The letter art of the animals' frame sets, shared by the files that hold it and the frame lookup.
#pragma once

#include "animals/AnimalSprites.h"

extern const AnimalFrame kBirdFrames[5];
extern const AnimalFrame kRoachFrames[2];
extern const AnimalFrame kPerchFrames[2];
extern const AnimalFrame kCarpFrames[2];
extern const AnimalFrame kSticklebackFrames[2];
extern const AnimalFrame kPikeFrames[2];
extern const AnimalFrame kYoungFishFrames[1];
extern const AnimalFrame kMouseFrames[5];
extern const AnimalFrame kFieldHareFrames[6];
extern const AnimalFrame kRabbitFrames[6];
extern const AnimalFrame kDeerFrames[10];
extern const AnimalFrame kFoxFrames[8];
