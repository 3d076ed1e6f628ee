// Which picture of its kind's frame set paints an animal, the index and the species clamped into the set.
#include <algorithm>

#include "animals/Animal.h"
#include "animals/AnimalSpriteArt.h"

const AnimalFrame& AnimalSpriteFrame(int kind, int variant, int frame) {
  switch (kind) {
    case AnimalFish: {
      static const AnimalFrame* const kSpecies[5] = {kRoachFrames, kPerchFrames, kCarpFrames, kSticklebackFrames,
                                                     kPikeFrames};
      if (frame == 2) return kYoungFishFrames[0];
      return kSpecies[std::clamp(variant, 0, 4)][frame & 1];
    }
    case AnimalMouse: return kMouseFrames[std::clamp(frame, 0, 4)];
    case AnimalHare: return (variant == 1 ? kRabbitFrames : kFieldHareFrames)[std::clamp(frame, 0, 5)];
    case AnimalDeer: return kDeerFrames[std::clamp(frame, 0, 9)];
    case AnimalFox: return kFoxFrames[std::clamp(frame, 0, 7)];
    default: return kBirdFrames[std::clamp(frame, 0, 4)];
  }
}
