// The animals' pictures: letter-art sprite frames, the colour of each letter, and which frame an animal
// shows.
#pragma once

#include <cstdint>

struct Animal;

// One picture: height rows of width letters, '.' transparent; faces right. One pixel is half a cell.
struct AnimalFrame {
  int32_t width = 0;
  int32_t height = 0;
  const char* const* rows = nullptr;
};

struct AnimalFrameExtent {
  int32_t width = 0;
  int32_t height = 0;
};

// The size of the frame that paints an animal of that kind, variant and frame index (the index and
// the variant clamped as for AnimalSpriteFrame).
AnimalFrameExtent AnimalFrameSize(int kind, int variant, int frame);

// The frame that paints an animal of that kind and variant with that frame index, the index and the
// variant clamped into the kind's sets (fish frame 2 is the young picture); kinds above 5 draw as birds.
const AnimalFrame& AnimalSpriteFrame(int kind, int variant, int frame);

// 0xRRGGBB colour of a sprite letter by kind, species, draw flags (AnimalDrawFlag) and the letter's
// column and row in its frame; 0 for a letter without a colour of its own.
uint32_t AnimalSpriteColour(int kind, int variant, int flags, char letter, int x, int y);
// As AnimalSpriteColour, but an upper-case letter without its own colour takes its lower-case
// letter's, lightened by a fifth towards white.
uint32_t AnimalSpriteLetterColour(int kind, int variant, int flags, char letter, int x, int y);
