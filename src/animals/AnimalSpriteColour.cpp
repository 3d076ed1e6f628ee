// The colours of the animals' sprite letters by kind, species, sex, age and place in the frame.
#include <algorithm>
#include <cctype>

#include "animals/Animal.h"
#include "animals/AnimalScene.h"
#include "animals/AnimalSprites.h"

namespace {

// Turns a letter of the sprite art into a 0xRRGGBB colour. AnimalSpriteColour decodes the draw
// flags into a Look once and hands it to the palette function of the animal's kind, which picks
// the colour from constants, sometimes also by the pixel's place in the frame.
// AnimalSpriteLetterColour builds on it and derives highlights for upper-case letters. No state is
// kept, so equal arguments give equal colours. Zero means that a letter has no colour, which is
// why the darkest tones are near-black values such as 0x101010.
struct Look {
  bool adult;
  bool male;
  bool spawning;
};

Look LookOf(int flags) {
  // Adult and male are the absence of a bit, so flags of 0 describe a grown male that is not ready
  // to spawn.
  return {(flags & AnimalDrawYoung) == 0, (flags & AnimalDrawFemale) == 0, (flags & AnimalDrawSpawnReady) != 0};
}

// Each channel of a packed colour times num / den, rounded down.
uint32_t Scaled(uint32_t colour, uint32_t num, uint32_t den) {
  uint32_t out = 0;
  for (int shift : {16, 8, 0}) out |= (((colour >> shift) & 0xffu) * num / den) << shift;
  return out;
}

// The order of these names is the column order of the table in FishColourOf, so a new tone needs a
// new column at the same place.
enum FishTone { FishBody, FishBack, FishEye, FishFin, FishDark, FishBelly, FishMarks, FishTail, FishWhite };

// The rows follow the order of the species' frame sets in AnimalSpriteFrame: roach, perch, carp,
// stickleback, pike. The index is not checked here; FishColour clamps it first. A 0 in the
// FishMarks column means the species has no marks, and the roach and carp pictures do not use the
// letter for them.
uint32_t FishColourOf(int species, FishTone which, const Look& look) {
  static constexpr uint32_t kTable[5][9] = {
      {0xBCC6C4, 0x2E4A4C, 0xD02020, 0xD0402A, 0x6A7676, 0xEEEEE6, 0, 0xB84A34, 0xEEEEE6},
      {0x9AA83E, 0x3E5A24, 0xD8A020, 0xE0642A, 0x6A7040, 0xE0DCB0, 0x26301A, 0xD06A2A, 0xE0DCB0},
      {0xB08C3C, 0x4E3C1A, 0xC89A30, 0x7A5428, 0x5A4420, 0xE2CC8E, 0, 0x6E4C24, 0xE2CC8E},
      {0x8A9A68, 0x3E5228, 0x2A2A20, 0x8A9A6A, 0x5A6A3A, 0xD6D6BC, 0xD8D8C0, 0x7A8A5A, 0xD6D6BC},
      {0x5C7A38, 0x283E1E, 0xE0B020, 0x8A7034, 0x2A3A1A, 0xE0DCC0, 0xD0D098, 0x7A6230, 0xE0DCC0},
  };
  // A male stickleback in spawning condition turns blue-eyed and red-bellied.
  if (species == 3 && look.male && look.spawning) {
    if (which == FishEye) return 0x3A8AE8;
    if (which == FishBelly) return 0xD02A1E;
  }
  return kTable[species][which];
}

uint32_t FishColour(int variant, char letter, const Look& look) {
  const int s = std::clamp(variant, 0, 4);
  auto c = [&](FishTone which) { return FishColourOf(s, which, look); };
  switch (letter) {
    case 'b': return c(FishBody);
    // Scaled works on each channel apart, so nothing carries between them: the roach's 0xBCC6C4
    // times 4/5 becomes 0x969E9C.
    case 'c': return Scaled(c(FishBody), 4, 5);
    case 'd': return c(FishBack);
    case 'e': return c(FishEye);
    case 'f': return c(FishFin);
    case 'g': return Scaled(c(FishBody), 3, 4);
    case 'k': return c(FishDark);
    case 'l': {
      const uint32_t body = c(FishBody);
      uint32_t out = 0;
      // This mixes 60 percent of the body colour with 40 percent of white, as 102 is 0.4 x 255. A
      // channel of 188 becomes 214, and 255 stays the upper limit.
      for (int shift : {16, 8, 0}) out |= uint32_t(0.6 * double((body >> shift) & 0xffu) + 102.0) << shift;
      return out;
    }
    case 'n': return 0x141414;
    case 'p': return 0x101010;
    case 'r': return c(FishBelly);
    case 's': return c(FishMarks);
    case 't': return c(FishTail);
    case 'w': return c(FishWhite);
    case 'x': return Scaled(c(FishFin), 3, 5);
    default: return 0;
  }
}

// The coat of a young mouse is the same grey for each species; only the letters looked up in kE
// and kT still differ between them.
uint32_t MouseColour(int variant, char letter, const Look& look) {
  const int s = std::clamp(variant, 0, 2);
  static constexpr uint32_t kV[3] = {0xE6E0D2, 0xA89A86, 0xC8BCA8};
  static constexpr uint32_t kW[3] = {0x8A5A32, 0x6E5E48, 0x9A4A2A};
  static constexpr uint32_t kE[3] = {0xC89282, 0x6E5E48, 0x8A4428};
  static constexpr uint32_t kT[3] = {0xB08A74, 0x8A7A68, 0x8A6A58};
  const uint32_t v = kV[s], w = kW[s];
  switch (letter) {
    case 'b':
    case 'h': return look.adult ? w : 0x8A8478;
    // Half plus a quarter gives three quarters of the coat colour: 0x8A5A32 becomes 0x674325. The
    // mask removes bits that the shift by two pushes into the neighbouring channel. The shift by
    // one has no mask and relies on the channels in kW and kV being even, so a new odd value there
    // would tint its neighbour.
    case 'd': return look.adult ? (w >> 1) + ((w >> 2) & 0x3F3F3F) : 0x67635A;
    case 'e': return kE[s];
    case 'f': return 0xD8B0A0;
    case 'm': return 0xA88070;
    case 'n': return 0xD09A90;
    case 'q': return look.adult ? 0xE0A8A0 : 0xB09088;
    case 's': return look.adult ? (w >> 1) + (v >> 1) : 0xA8A094;
    case 't': return kT[s];
    case 'w': return look.adult ? v : 0x8A8478;
    case 'y': return 0x101010;
    default: return 0;
  }
}

uint32_t HareColour(int variant, char letter, int x, int y, const Look& look) {
  // AnimalSpriteFrame makes the same test, so picture and palette agree: variant 1 is the rabbit
  // and any other value is the hare.
  const bool rabbit = variant == 1;
  const uint32_t fur = rabbit ? (look.adult ? 0x7A7064 : 0x8A8478) : (look.adult ? 0x8E6C44 : 0x9A8060);
  const uint32_t dark = rabbit ? (look.adult ? 0x5A5248 : 0x6A655C) : (look.adult ? 0x6A4E30 : 0x7A6448);
  auto pick = [rabbit](uint32_t hare, uint32_t rabbitColour) { return rabbit ? rabbitColour : hare; };
  switch (letter) {
    case 'b':  // fur flecked dark and light
      // The flecks depend only on the place in the frame, so they keep their pattern from one
      // drawing to the next. Pixel (6, 1) gives 11 and is dark; pixel (2, 1) gives 13 in the
      // second test and is light. Where both tests hold, dark wins.
      if ((x + 5 * y) % 11 == 0) return dark;
      if ((x + 11 * y) % 13 == 0) return pick(0xB08A58, 0x9A9080);
      return fur;
    case 'c': return pick(0xE8DCC4, 0xE4E0D8);
    case 'd': return dark;
    case 'e':
    case 'h': return fur;
    case 'f': return pick(0xA88C64, 0x9A9080);
    case 'i': return pick(0xC88A2A, 0x3A2414);
    case 'k': return pick(0x1A1410, fur);
    case 'l': return pick(0x7A5A3A, 0x6A6256);
    case 'm': return pick(0x564030, 0x4A453C);
    case 'n': return pick(0x5A4030, 0x9A7A74);
    case 'q': return pick(0xC4A088, 0xB89A90);
    case 'r': return pick(0xE0D0B0, 0xC8C0B4);
    case 's': return pick(0xD8C8A4, 0xC8C0B4);
    case 't': return pick(0x1A1410, 0xF8F8F2);
    case 'w': return pick(0xF0ECE4, 0xF8F8F2);
    case 'y': return 0x0E0A06;
    default: return 0;
  }
}

// The fawn's spots are tested before the switch and for both cases of the letter, so a spot
// falling on a highlight keeps its plain colour and is not lightened by AnimalSpriteLetterColour.
uint32_t DeerColour(char letter, int x, int y, const Look& look) {
  // A fawn's back is spotted; the second colour of each pair is the grey winter coat.
  if ((letter == 'b' || letter == 'B') && !look.adult && (x + 4 * y) % 9 == 0) return 0xF0E0C0;
  // The spawn-ready flag alone decides between the two coats.
  auto coat = [&look](uint32_t summer, uint32_t winter) { return look.spawning ? winter : summer; };
  switch (letter) {
    // For females and young this letter has no colour at all, and the upper-case fallback then
    // yields 0 as well.
    case 'a': return look.adult && look.male ? 0xD8C8A8 : 0;
    case 'b': return coat(0xA0603A, 0x6E5E4C);
    case 'c': return coat(0xC89A70, 0x8A7A68);
    case 'd': return coat(0x7E4628, 0x54483A);
    case 'e': return coat(0x8A5030, 0x5E5044);
    case 'g': return coat(0xE8DCC8, 0xE8E4DC);
    case 'h':
    case 'n': return coat(0x9A5C38, 0x66574A);
    case 'k':
    case 's': return 0x1E1A18;
    case 'l': return coat(0x7A4A2C, 0x56493E);
    case 'm': return coat(0x5A3820, 0x40372E);
    case 'q': return coat(0x3A2418, 0x2E2620);
    case 'w': return 0xF4F0E6;
    case 'y': return 0x101010;
    default: return 0;
  }
}

uint32_t FoxColour(char letter, const Look& look) {
  auto age = [&look](uint32_t adult, uint32_t young) { return look.adult ? adult : young; };
  switch (letter) {
    // Sex shows only in grown foxes; young ones share one colour.
    case 'b': return look.adult ? (look.male ? 0xC8601E : 0xC06C2C) : 0x8A6A50;
    case 'd': return age(0x9A4416, 0x6E5440);
    case 'e': return 0xF0D8C0;
    case 'j':
    case 'k': return 0x2A1A12;
    case 'n': return 0x101010;
    case 't': return age(0xB85A1C, 0x7E6048);
    case 'u': return age(0x8A4418, 0x5E4836);
    case 'v': return age(0xE8D8BC, 0xB8A890);
    case 'w': return 0xF2EEE4;
    case 'x': return 0x150D08;
    case 'y': return 0x120C08;
    default: return 0;
  }
}

// The order is the column order within each row of the table below. The function of the same name
// hides this type's name, so the code there uses only the enumerators.
enum BirdColour { BirdV, BirdL, BirdR2, BirdK, BirdD, BirdT, BirdW, BirdQ };

uint32_t BirdColour(int variant, char letter, const Look& look) {
  // Columns: blackbird male, blackbird female, blue tit, robin, sparrow male, sparrow female.
  static constexpr uint32_t kTable[6][8] = {
      {0x1C1A1A, 0x1C1A1A, 0x1C1A1A, 0xF0A020, 0x0E0C0C, 0x1C1A1A, 0x2A2624, 0x2A2624},
      {0x4E3626, 0x4E3626, 0x4E3626, 0xA08040, 0x3E2A1C, 0x4E3626, 0x7A5A40, 0x6E5038},
      {0xF4F4EE, 0x7C9A58, 0x3A6CC0, 0x2A2A2A, 0x3A6CC0, 0x3A6CC0, 0xF2D23A, 0xE4CC54},
      {0xE2702E, 0x7A6244, 0x7A6244, 0x2A2420, 0x5E4A32, 0x7A6244, 0xE2702E, 0xEEE6DA},
      {0xD8D2C4, 0x8A6A48, 0x7E7A72, 0x4A3A2A, 0x5A4028, 0x5A4028, 0x2A2420, 0xC8BCA8},
      {0xC8B89C, 0x9A7A58, 0x9A8064, 0x4A3A2A, 0x6A5034, 0x6A5034, 0xC8BCA8, 0xC8BCA8},
  };
  const int species = std::max(variant, 0);
  const int row = std::min(species, 3);  // blackbird, blue tit, robin, sparrow
  // Only blackbird and sparrow have a row of the table for each sex. A female blackbird takes 1,
  // the blue tit 2, the robin 3 and a female sparrow 5. A variant above 3 is painted with the
  // sparrow's rows.
  const int column = row == 0 ? (look.male ? 0 : 1) : row == 3 ? (look.male ? 4 : 5) : row + 1;
  const uint32_t* c = kTable[column];
  const bool blackbird = row == 0, blueTit = row == 1, robin = row == 2;
  const bool sparrowMale = species == 3 && look.male;  // the rules that name the sparrow mean species 3 only
  switch (letter) {
    case 'b': return c[BirdL];
    case 'c':
      if (look.adult) return blueTit ? 0xF4F4EE : sparrowMale ? 0xC8C4B8 : c[BirdV];
      return blueTit ? 0xE8E0A0 : c[BirdR2];
    case 'd': return c[BirdD];
    case 'e': return 0x101010;
    case 'f': return look.adult ? c[BirdV] : c[BirdR2];
    case 'h': return c[BirdR2];
    case 'k': return c[BirdK];
    case 'l': return 0x3A2E24;
    case 'o':
      if (blueTit) return 0x1A2A50;
      if (!look.adult) return c[BirdR2];
      return blackbird && look.male ? 0xE8B830 : c[BirdV];
    case 'r':
      if (!look.adult) return c[BirdL];
      return blueTit ? 0x1A2A50 : sparrowMale ? 0x1E1A18 : robin ? c[BirdV] : c[BirdW];
    case 't': return c[BirdT];
    case 'v': return look.adult ? c[BirdQ] : c[BirdL];
    case 'w': return look.adult ? c[BirdW] : c[BirdL];
    case 'x':
      if (blackbird) return (c[BirdR2] >> 1) + (c[BirdD] >> 1);
      // The constants are already halved, so this is an average of two colours. For the blue tit
      // 0x646A70 + 0x1D3660 gives 0x81A0D0. As in the mouse's palette, the unmasked shift needs
      // even channels in the table.
      return (blueTit ? 0x646A70u : 0x645A48u) + (c[BirdD] >> 1);
    default: return 0;
  }
}

}  // namespace

uint32_t AnimalSpriteColour(int kind, int variant, int flags, char letter, int x, int y) {
  const Look look = LookOf(flags);
  switch (kind) {
    case AnimalFish: return FishColour(variant, letter, look);
    case AnimalMouse: return MouseColour(variant, letter, look);
    case AnimalHare: return HareColour(variant, letter, x, y, look);
    case AnimalDeer: return DeerColour(letter, x, y, look);
    case AnimalFox: return FoxColour(letter, look);
    default: return BirdColour(variant, letter, look);
  }
}

uint32_t AnimalSpriteLetterColour(int kind, int variant, int flags, char letter, int x, int y) {
  const uint32_t own = AnimalSpriteColour(kind, variant, flags, letter, x, y);
  // A letter's own colour comes first, and only capitals go on to the fallback. The cast is needed
  // because the character functions are undefined for negative char values.
  if (own != 0 || !std::isupper(static_cast<unsigned char>(letter))) return own;
  const uint32_t base =
      AnimalSpriteColour(kind, variant, flags, char(std::tolower(static_cast<unsigned char>(letter))), x, y);
  if (base == 0) return 0;
  uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const uint32_t c = (base >> shift) & 0xffu;
    // Adding a fifth of the distance to 255 cannot overflow the channel: 28 becomes 28 + 45 = 73,
    // and 255 stays 255.
    out |= (c + (255 - c) / 5) << shift;
  }
  return out;
}
