// The animals' pictures: frame sets and sizes, the letters each kind may use, the clamping of frame
// index and species, and the colours of the letters.
#include <gtest/gtest.h>

#include <string>

#include "animals/Animal.h"
#include "animals/AnimalScene.h"
#include "animals/AnimalSprites.h"

namespace {

// Checks the animal pictures in two ways: by walking a table of frame sets and by comparing single
// lookups with literal values. The table drives the first two tests, which fetch each frame,
// compare it with separately written sizes and letters, and then ask for a colour for each letter
// cell. The remaining tests call the lookups directly with young fish, out-of-range indices and
// chosen letters. A colour of 0 means that a letter has none, and the dot marks an empty cell. The
// tests share only constant tables, so their order does not matter.
struct FrameSet {
  const char* name;
  int kind;
  int variant;
  int frames;  // indices 0 .. frames - 1 (fish: 0 and 1)
  const char* letters;
};

// The letters are an upper bound: a frame may leave some out, but one that is not listed fails.
// All fish share one string although a roach has no colour for 's', so a roach frame using 's'
// would pass the letter test and fail the colour test.
constexpr FrameSet kSets[] = {
    {"bird", AnimalBird, 0, 5, "BDHbcdehklortvwx"},
    {"roach", AnimalFish, 0, 2, "Bbcdefgklnprstwx"},
    {"perch", AnimalFish, 1, 2, "Bbcdefgklnprstwx"},
    {"carp", AnimalFish, 2, 2, "Bbcdefgklnprstwx"},
    {"stickleback", AnimalFish, 3, 2, "Bbcdefgklnprstwx"},
    {"pike", AnimalFish, 4, 2, "Bbcdefgklnprstwx"},
    {"mouse", AnimalMouse, 0, 5, "BHbdefhmnqstwy"},
    {"field hare", AnimalHare, 0, 6, "BHbcdefhiklmnqrstwy"},
    {"rabbit", AnimalHare, 1, 6, "BHbcdefhiklmnqrstwy"},
    {"deer", AnimalDeer, 0, 10, "ABHabcdeghklmnqswy"},
    {"fox", AnimalFox, 0, 8, "BTbdejkntuvwxy"},
};

struct Size {
  int width;
  int height;
};

// Expects indices that are already in range, because the fish variant indexes its array directly.
// The sizes are written out here instead of being read from the sprites, so a changed picture
// needs a change here too.
Size ExpectedSize(int kind, int variant, int frame) {
  switch (kind) {
    // Frames 0 and 1 are 14 x 12, frames 2 and 3 are 18 x 10, and frame 4 is 18 x 11.
    case AnimalBird: return frame <= 1 ? Size{14, 12} : frame == 4 ? Size{18, 11} : Size{18, 10};
    case AnimalFish: {
      constexpr Size kFish[5] = {{20, 9}, {20, 10}, {24, 10}, {13, 6}, {31, 8}};
      return kFish[variant];
    }
    case AnimalMouse: return {22, 9};
    case AnimalHare: return variant == 1 ? Size{22, 15} : Size{28, 20};
    // Frames 5 to 8 are four rows taller than the other deer frames.
    case AnimalDeer: return frame >= 5 && frame <= 8 ? Size{38, 35} : Size{38, 31};
    // The fox lands here, as the only kind in the table without a case of its own.
    default: return {32, 19};
  }
}

// A picture that shows something: every row has its width, and some letter stands on the bottom half.
void ExpectWellFormed(const AnimalFrame& frame, const std::string& what) {
  // ASSERT leaves this helper at once, before the loop would read through a null pointer.
  ASSERT_NE(frame.rows, nullptr) << what;
  int letters = 0;
  for (int j = 0; j < frame.height; ++j) {
    // The length has to be right before the inner loop reads width characters from the row.
    ASSERT_EQ(std::string(frame.rows[j]).size(), size_t(frame.width)) << what << " row " << j;
    for (int i = 0; i < frame.width; ++i) letters += frame.rows[j][i] != '.';
  }
  // The count covers the whole picture and the division is integral: a fox of 32 x 19 has 608
  // cells, 608 / 8 = 76, so 77 letters are the fewest that pass.
  EXPECT_GT(letters, frame.width * frame.height / 8) << what;
}

}  // namespace

TEST(AnimalSprites, EveryFrameHasItsSizeAndOnlyTheKindsLetters) {
  for (const FrameSet& set : kSets) {
    for (int f = 0; f < set.frames; ++f) {
      const std::string what = std::string(set.name) + " frame " + std::to_string(f);
      const AnimalFrame& frame = AnimalSpriteFrame(set.kind, set.variant, f);
      const Size size = ExpectedSize(set.kind, set.variant, f);
      EXPECT_EQ(frame.width, size.width) << what;
      EXPECT_EQ(frame.height, size.height) << what;
      // The size can also be asked for without the picture, and both answers have to agree.
      const AnimalFrameExtent extent = AnimalFrameSize(set.kind, set.variant, f);
      EXPECT_EQ(extent.width, frame.width) << what;
      EXPECT_EQ(extent.height, frame.height) << what;
      ExpectWellFormed(frame, what);
      // The table holds letters only, so the empty cell is added before the search.
      const std::string allowed = std::string(set.letters) + ".";
      for (int j = 0; j < frame.height; ++j)
        for (int i = 0; i < frame.width; ++i)
          EXPECT_NE(allowed.find(frame.rows[j][i]), std::string::npos)
              << what << " letter '" << frame.rows[j][i] << "' at " << i << "," << j;
    }
  }
}

TEST(AnimalSprites, EveryLetterOfEveryFrameHasAColour) {
  // An adult male shows every letter (the deer's antlers too); a female or young deer leaves them out.
  for (const FrameSet& set : kSets)
    for (int f = 0; f < set.frames; ++f) {
      const AnimalFrame& frame = AnimalSpriteFrame(set.kind, set.variant, f);
      // One flag at a time; 0 stands for the adult male outside the spawning season.
      for (int flags : {0, int(AnimalDrawFemale), int(AnimalDrawYoung), int(AnimalDrawSpawnReady)})
        for (int j = 0; j < frame.height; ++j)
          for (int i = 0; i < frame.width; ++i) {
            const char letter = frame.rows[j][i];
            // An empty cell has colour 0 by design and would fail the check below.
            if (letter == '.') continue;
            const bool antler = set.kind == AnimalDeer && (letter == 'a' || letter == 'A');
            // The cell's place is passed along because some colours depend on it, such as the
            // hare's flecks and the fawn's spots.
            const uint32_t colour = AnimalSpriteLetterColour(set.kind, set.variant, flags, letter, i, j);
            // Antlers must vanish for a female or young deer, while the spawning flag alone still
            // leaves a male with his.
            if (antler && flags != 0 && flags != AnimalDrawSpawnReady) EXPECT_EQ(colour, 0u);
            else EXPECT_NE(colour, 0u) << set.name << " frame " << f << " letter " << letter << " flags " << flags;
          }
    }
}

TEST(AnimalSprites, TheYoungFishPictureIsTheSameForEverySpecies) {
  for (int species = 0; species < 5; ++species) {
    // Index 2 lies outside the two fish frames of the table and selects the young picture,
    // whatever the species.
    const AnimalFrame& young = AnimalSpriteFrame(AnimalFish, species, 2);
    ASSERT_EQ(young.width, 7);
    // Both sizes are asserted first, since rows 0 to 2 are read next.
    ASSERT_EQ(young.height, 3);
    EXPECT_STREQ(young.rows[0], "t.ddd..");
    EXPECT_STREQ(young.rows[1], ".tbbbeb");
    EXPECT_STREQ(young.rows[2], "t..ww..");
    const AnimalFrameExtent extent = AnimalFrameSize(AnimalFish, species, 2);
    EXPECT_EQ(extent.width, 7);
    EXPECT_EQ(extent.height, 3);
  }
}

TEST(AnimalSprites, FrameIndexAndSpeciesAreClampedIntoTheSets) {
  struct Case {
    int kind, variant, frame;
    // The in-range indices that must lead to the very same frame.
    int sameKind, sameVariant, sameFrame;
  };
  // An unknown kind becomes a bird and keeps its frame index. Most sets stop at their last frame,
  // but fish indices past 2 go back to the two swimming frames: 3 gives 1 and 4 gives 0. Fish
  // species stop at 0 and 4, whereas hare variant 2 falls back to the field hare, not to the
  // rabbit.
  const Case cases[] = {
      {AnimalBird, 0, 9, AnimalBird, 0, 4},     {AnimalBird, 0, -3, AnimalBird, 0, 0},
      {7, 2, 3, AnimalBird, 0, 3},              {-1, 0, 1, AnimalBird, 0, 1},
      {AnimalFish, 9, 0, AnimalFish, 4, 0},     {AnimalFish, -2, 1, AnimalFish, 0, 1},
      {AnimalFish, 1, 3, AnimalFish, 1, 1},     {AnimalFish, 3, 4, AnimalFish, 3, 0},
      {AnimalMouse, 2, 7, AnimalMouse, 0, 4},   {AnimalMouse, 0, -1, AnimalMouse, 0, 0},
      {AnimalHare, 2, 6, AnimalHare, 0, 5},     {AnimalHare, -1, 0, AnimalHare, 0, 0},
      {AnimalHare, 1, 12, AnimalHare, 1, 5},    {AnimalDeer, 0, 10, AnimalDeer, 0, 9},
      {AnimalDeer, 3, -5, AnimalDeer, 0, 0},    {AnimalFox, 0, 8, AnimalFox, 0, 7},
  };
  for (const Case& c : cases) {
    const AnimalFrame& got = AnimalSpriteFrame(c.kind, c.variant, c.frame);
    const AnimalFrame& want = AnimalSpriteFrame(c.sameKind, c.sameVariant, c.sameFrame);
    // Comparing addresses demands the same stored frame; an equal copy would not pass.
    EXPECT_EQ(&got, &want) << c.kind << " " << c.variant << " " << c.frame;
    // The size lookup gets the raw indices, so it has to limit them by the same rules.
    const AnimalFrameExtent extent = AnimalFrameSize(c.kind, c.variant, c.frame);
    EXPECT_EQ(extent.width, want.width);
    EXPECT_EQ(extent.height, want.height);
  }
  // The sets differ where the sizes say they do.
  EXPECT_NE(&AnimalSpriteFrame(AnimalHare, 0, 0), &AnimalSpriteFrame(AnimalHare, 1, 0));
  // These two have the same size, so only their addresses tell them apart.
  EXPECT_NE(&AnimalSpriteFrame(AnimalFish, 0, 0), &AnimalSpriteFrame(AnimalFish, 0, 1));
}

TEST(AnimalSprites, LetterColours) {
  // Male is the absence of flags, so Male | Spawning equals Spawning alone.
  constexpr int Male = 0, Female = AnimalDrawFemale, Young = AnimalDrawYoung, Spawning = AnimalDrawSpawnReady;
  struct Case {
    int kind, variant, flags;
    char letter;
    int x, y;
    uint32_t colour;
  };
  // Several rows differ in a single input to pin one rule. The spawning stickleback's 'r' turns
  // red for the male only, a fox both female and young gets the young coat instead of the female
  // one, and fish variant 9 still finds a colour.
  const Case cases[] = {
      // fish: the derived letters of the roach, the stickleback in spawning dress, marks only where a species has them
      {AnimalFish, 0, Male, 'b', 0, 0, 0xBCC6C4},
      {AnimalFish, 0, Male, 'c', 0, 0, 0x969E9C},
      {AnimalFish, 0, Male, 'g', 0, 0, 0x8D9493},
      {AnimalFish, 0, Male, 'l', 0, 0, 0xD6DCDB},
      {AnimalFish, 0, Male, 'x', 0, 0, 0x7C2619},
      {AnimalFish, 0, Male, 's', 0, 0, 0},
      {AnimalFish, 1, Male, 's', 0, 0, 0x26301A},
      {AnimalFish, 2, Young, 'n', 0, 0, 0x141414},
      {AnimalFish, 4, Male, 'p', 0, 0, 0x101010},
      {AnimalFish, 9, Male, 'e', 0, 0, 0xE0B020},
      {AnimalFish, 3, Male, 'e', 0, 0, 0x2A2A20},
      {AnimalFish, 3, Male | Spawning, 'e', 0, 0, 0x3A8AE8},
      {AnimalFish, 3, Male | Spawning, 'r', 0, 0, 0xD02A1E},
      {AnimalFish, 3, Female | Spawning, 'r', 0, 0, 0xD6D6BC},
      {AnimalFish, 3, Male | Spawning, 'w', 0, 0, 0xD6D6BC},
      // mice: shifts and sums on the packed value
      {AnimalMouse, 0, Male, 'd', 0, 0, 0x674325},
      {AnimalMouse, 0, Male, 's', 0, 0, 0xB89D82},
      {AnimalMouse, 0, Young, 's', 0, 0, 0xA8A094},
      {AnimalMouse, 1, Young, 'b', 0, 0, 0x8A8478},
      {AnimalMouse, 2, Female, 'e', 0, 0, 0x8A4428},
      {AnimalMouse, 5, Male, 't', 0, 0, 0x8A6A58},
      {AnimalMouse, 0, Young, 'q', 0, 0, 0xB09088},
      // hares: flecked fur by place in the frame, black ear tips only on the field hare
      {AnimalHare, 0, Male, 'b', 0, 0, 0x6A4E30},
      {AnimalHare, 0, Male, 'b', 1, 2, 0x6A4E30},
      {AnimalHare, 0, Male, 'b', 2, 1, 0xB08A58},
      {AnimalHare, 0, Male, 'b', 3, 0, 0x8E6C44},
      {AnimalHare, 1, Young, 'b', 3, 0, 0x8A8478},
      {AnimalHare, 1, Male, 'b', 2, 1, 0x9A9080},
      {AnimalHare, 0, Male, 'k', 0, 0, 0x1A1410},
      {AnimalHare, 1, Male, 'k', 0, 0, 0x7A7064},
      {AnimalHare, 0, Young, 'e', 0, 0, 0x9A8060},
      {AnimalHare, 1, Young, 'd', 0, 0, 0x6A655C},
      {AnimalHare, 1, Male, 't', 0, 0, 0xF8F8F2},
      // deer: a fawn's spots, the buck's antlers, the winter coat
      {AnimalDeer, 0, Young, 'b', 0, 0, 0xF0E0C0},
      {AnimalDeer, 0, Young, 'B', 5, 1, 0xF0E0C0},
      {AnimalDeer, 0, Young, 'b', 1, 0, 0xA0603A},
      {AnimalDeer, 0, Male, 'b', 0, 0, 0xA0603A},
      {AnimalDeer, 0, Male | Spawning, 'b', 0, 0, 0x6E5E4C},
      {AnimalDeer, 0, Male, 'a', 0, 0, 0xD8C8A8},
      {AnimalDeer, 0, Female, 'a', 0, 0, 0},
      {AnimalDeer, 0, Young, 'a', 0, 0, 0},
      {AnimalDeer, 0, Male, 's', 0, 0, 0x1E1A18},
      // fox
      {AnimalFox, 0, Male, 'b', 0, 0, 0xC8601E},
      {AnimalFox, 0, Female, 'b', 0, 0, 0xC06C2C},
      {AnimalFox, 0, Female | Young, 'b', 0, 0, 0x8A6A50},
      {AnimalFox, 0, Young, 'v', 0, 0, 0xB8A890},
      {AnimalFox, 0, Male, 'x', 0, 0, 0x150D08},
      // birds: per species and sex; the sparrow rules for species 3 only
      {AnimalBird, 0, Male, 'o', 0, 0, 0xE8B830},
      {AnimalBird, 0, Female, 'o', 0, 0, 0x4E3626},
      {AnimalBird, 0, Male, 'x', 0, 0, 0x151313},
      {AnimalBird, 1, Male, 'x', 0, 0, 0x81A0D0},
      {AnimalBird, 2, Male, 'x', 0, 0, 0x937F61},
      {AnimalBird, 1, Male, 'c', 0, 0, 0xF4F4EE},
      {AnimalBird, 1, Young, 'c', 0, 0, 0xE8E0A0},
      {AnimalBird, 3, Male, 'c', 0, 0, 0xC8C4B8},
      {AnimalBird, 4, Male, 'c', 0, 0, 0xD8D2C4},
      {AnimalBird, 3, Female, 'c', 0, 0, 0xC8B89C},
      {AnimalBird, 3, Male, 'r', 0, 0, 0x1E1A18},
      {AnimalBird, 4, Male, 'r', 0, 0, 0x2A2420},
      {AnimalBird, 2, Female, 'r', 0, 0, 0xE2702E},
      {AnimalBird, 2, Young, 'r', 0, 0, 0x7A6244},
      {AnimalBird, 1, Young, 'w', 0, 0, 0x7C9A58},
      {AnimalBird, 2, Male, 'v', 0, 0, 0xEEE6DA},
      {AnimalBird, 0, Young, 'f', 0, 0, 0x1C1A1A},
      {AnimalBird, 8, Female, 'k', 0, 0, 0x4A3A2A},
      {AnimalBird, 0, Male, 'B', 0, 0, 0},
      {AnimalBird, 0, Male, 'a', 0, 0, 0},
  };
  // This is the plain lookup without lightening, so a bird's 'B' is 0 here, although the letter
  // lookup in the next test gives it a colour.
  for (const Case& c : cases)
    EXPECT_EQ(AnimalSpriteColour(c.kind, c.variant, c.flags, c.letter, c.x, c.y), c.colour)
        << "kind " << c.kind << " variant " << c.variant << " flags " << c.flags << " letter " << c.letter;
}

// Worked in integers: 0x1C is 28, 28 + 227 / 5 = 73 or 0x49; 0x1A is 26, 26 + 229 / 5 = 71 or
// 0x47.
TEST(AnimalSprites, AnUpperCaseLetterWithoutAColourTakesItsLowerCaseLightened) {
  // Each channel c becomes c + (255 - c) / 5: a male blackbird's 1C1A1A turns 494747.
  EXPECT_EQ(AnimalSpriteLetterColour(AnimalBird, 0, 0, 'B', 0, 0), 0x494747u);
  // A lower-case letter comes back unchanged.
  EXPECT_EQ(AnimalSpriteLetterColour(AnimalBird, 0, 0, 'b', 0, 0), 0x1C1A1Au);
  EXPECT_EQ(AnimalSpriteLetterColour(AnimalFox, 0, 0, 'T', 0, 0), 0xC67B49u);
  // A fawn's spot is a colour of its own and is not lightened; a letter without any colour stays 0.
  EXPECT_EQ(AnimalSpriteLetterColour(AnimalDeer, 0, AnimalDrawYoung, 'B', 0, 0), 0xF0E0C0u);
  // The lower-case 'a' has no colour for a female either. Lightening that 0 would give 0x333333
  // and paint antlers on her, so a missing colour has to be recognised first.
  EXPECT_EQ(AnimalSpriteLetterColour(AnimalDeer, 0, AnimalDrawFemale, 'A', 0, 0), 0u);
  EXPECT_EQ(AnimalSpriteLetterColour(AnimalBird, 0, 0, 'Z', 0, 0), 0u);
  // The dot has no lower-case form to fall back on and stays empty.
  EXPECT_EQ(AnimalSpriteLetterColour(AnimalBird, 0, 0, '.', 0, 0), 0u);
}
