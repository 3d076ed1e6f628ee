// Where the toolbar icon and the placing preview take their animal pictures from, and how they draw them.
#pragma once

#include <cstdint>

struct SDL_Renderer;

// One picture as letter art: height rows of width characters, '.' transparent.
struct LetterSprite {
  int32_t width = 0;
  int32_t height = 0;
  const char* const* rows = nullptr;
};

// The animal pictures. frame gives the picture the toolbar and the preview show for a group at a species
// index (null: the group has no picture); colour is AnimalSpriteColour (0xRRGGBB, 0 for none). The
// animal pictures install both; until then the icon and the preview draw nothing.
struct AnimalSpriteSource {
  const LetterSprite* (*frame)(int group, int species) = nullptr;
  uint32_t (*colour)(int kind, int variant, int flags, char letter, int x, int y) = nullptr;
};
extern AnimalSpriteSource g_animalSprites;

// Installs the animals' own pictures and colours into g_animalSprites: the toolbar and the preview show
// the first picture of a group's set (fish by species, the rabbit's for species 2 of the hares).
void InstallAnimalSprites();
// The colour of a letter, an upper-case letter without its own colour taking its lower-case letter's
// lightened by a fifth towards white; 0 for none.
uint32_t AnimalLetterColour(int kind, int variant, int flags, char letter, int x, int y);
// The toolbar icon's scale for a picture: fits 34 pixels, 3 at most, whole steps from 1 to 3.
double AnimalIconScale(int width, int height);
