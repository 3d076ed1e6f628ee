// The animal picture hook and the colour and scale rules that the icon and the preview share.
#include "ui/paint/AnimalSpriteSource.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "animals/Animal.h"
#include "animals/AnimalSprites.h"

// Connects the toolbar icon and the preview to the animal pictures through two function pointers.
// InstallAnimalSprites fills the icon table and then sets both pointers; before that
// AnimalLetterColour answers 0.
AnimalSpriteSource g_animalSprites;

namespace {
constexpr int kIconSpecies = 5;  // the most species of a group
LetterSprite g_icons[AnimalKindCount][kIconSpecies];

const LetterSprite* GroupSprite(int group, int species) {
  if (group < 0 || group >= AnimalKindCount) return nullptr;
  // Species count from 1: species 3 reads column 2, 0 and 1 both read column 0, and anything above
  // 5 reads the last column.
  return &g_icons[group][std::clamp(species - 1, 0, kIconSpecies - 1)];
}
}  // namespace

void InstallAnimalSprites() {
  for (int kind = 0; kind < AnimalKindCount; ++kind)
    for (int variant = 0; variant < kIconSpecies; ++variant) {
      const AnimalFrame& frame = AnimalSpriteFrame(kind, variant, 0);
      // Only the pointer to the rows is copied, so the frame's letter rows must outlive the table.
      g_icons[kind][variant] = LetterSprite{frame.width, frame.height, frame.rows};
    }
  g_animalSprites.frame = GroupSprite;
  g_animalSprites.colour = AnimalSpriteColour;
}

uint32_t AnimalLetterColour(int kind, int variant, int flags, char letter, int x, int y) {
  if (!g_animalSprites.colour) return 0;
  uint32_t colour = g_animalSprites.colour(kind, variant, flags, letter, x, y);
  if (colour != 0 || !std::isupper(static_cast<unsigned char>(letter))) return colour;
  const char lower = char(std::tolower(static_cast<unsigned char>(letter)));
  colour = g_animalSprites.colour(kind, variant, flags, lower, x, y);
  if (colour == 0) return 0;
  uint32_t lightened = 0;
  for (int shift : {16, 8, 0}) {
    const uint32_t c = (colour >> shift) & 0xffu;
    // Each channel moves a fifth of its way to 255: 100 becomes 131, and 255 stays, so no channel
    // spills into the next.
    lightened |= (c + (255 - c) / 5) << shift;
  }
  return lightened;
}

double AnimalIconScale(int width, int height) {
  if (width <= 0 || height <= 0) return 1.0;
  const double scale = std::min(34.0 / height, 34.0 / width);
  if (scale >= 3) return 3.0;
  // Whole steps keep the art's pixels equal in size: 10 x 8 gives 3.4 and so 3.
  if (scale >= 1) return std::floor(scale);
  return scale;
}
