// Which picture of its kind's frame set paints an animal, the index and the species clamped into the set.
#include "animals/Animal.h"
#include "animals/AnimalSpriteArt.h"

namespace {
int Within(int value, int low, int high) { return value < low ? low : value > high ? high : value; }
}  // namespace

const AnimalFrame& AnimalSpriteFrame(int kind, int variant, int frame) {
  switch (kind) {
    case AnimalFish: {
      static const AnimalFrame* const kSpecies[5] = {kRoachFrames, kPerchFrames, kCarpFrames, kSticklebackFrames,
                                                     kPikeFrames};
      if (frame == 2) return kYoungFishFrames[0];
      return kSpecies[Within(variant, 0, 4)][frame & 1];
    }
    case AnimalMouse: return kMouseFrames[Within(frame, 0, 4)];
    case AnimalHare: return (variant == 1 ? kRabbitFrames : kFieldHareFrames)[Within(frame, 0, 5)];
    case AnimalDeer: return kDeerFrames[Within(frame, 0, 9)];
    case AnimalFox: return kFoxFrames[Within(frame, 0, 7)];
    default: return kBirdFrames[Within(frame, 0, 4)];
  }
}
