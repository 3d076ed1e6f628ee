// The pictures of the small animals: birds, fish and mice, as letter art facing right.
#include "animals/AnimalSpriteArt.h"

namespace {

// sitting
constexpr const char* kBird0[] = {
    "..............",
    ".........hHh..",
    "........hhhhh.",
    "........hoeokk",
    ".......bcccr..",
    ".....bbBbcrrw.",
    "...ddbbbbxwww.",
    "..dddddxdwwwv.",
    ".tdddddxdvvvv.",
    "tt.ddddxvvvv..",
    "t.....vvvv....",
    ".......l.l....",
};
// pecking or drinking, head down
constexpr const char* kBird1[] = {
    "..............",
    "..............",
    "....bbBbb.....",
    "..ddbbbbbbhH..",
    ".dddddxbbhhhh.",
    "tdddddxdwhhoeo",
    "ttdddxdwwccrr.",
    "t..ddxvvwwr.kk",
    "....vvvvvv..k.",
    "......vvv.....",
    ".......l.l....",
    "......ll.ll...",
};
// flying, wings up
constexpr const char* kBird2[] = {
    "......dd..........",
    "......dxd.........",
    ".......dxd........",
    ".......dxdd...hhH.",
    "........dxdd.hhoek",
    "ttt....bbbbbbbcccr",
    ".ttttbbbbBbbbwwwr.",
    "...ttdddddwwwwv...",
    ".......vvvvvvv....",
    "..........ll......",
};
// flying, wings level
constexpr const char* kBird3[] = {
    "..................",
    "..................",
    "..................",
    "..ddddxxxxddd.hhH.",
    "....dddxxxddd.hoek",
    "ttt....bbbbbbbcccr",
    ".ttttbbbbBbbbwwwr.",
    "...ttdddddwwwwv...",
    ".......vvvvvvv....",
    "..........ll......",
};
// flying, wings down
constexpr const char* kBird4[] = {
    "..................",
    "..................",
    "..................",
    "..............hhH.",
    ".............hhoek",
    "ttt....bbbbbbbcccr",
    ".ttttbbbbBddddwwr.",
    "...ttddddxdddwwv..",
    "......vvdxxdvvv...",
    ".........dxd......",
    ".........dd.......",
};
// tail to one side
constexpr const char* kRoach0[] = {
    "...........f........",
    "..........fff.......",
    "t......ddddddddd....",
    "tt...ddddddddddddd..",
    ".tt.bllllllllllbbenb",
    "..ttbbbbbbkkkkkkbbbp",
    ".tt.gcccrrrrrrrcccc.",
    "tt...xcrrrrrrrcc....",
    "t......f....ff......",
};
// tail to the other side
constexpr const char* kRoach1[] = {
    "...........f........",
    "..........fff.......",
    ".......ddddddddd....",
    "t....ddddddddddddd..",
    "tt..bllllllllllbbenb",
    ".tttbbbbbbkkkkkkbbbp",
    "tt..gcccrrrrrrrcccc.",
    "t....xcrrrrrrrcc....",
    ".......f....ff......",
};
// tail to one side
constexpr const char* kPerch0[] = {
    "......f.f.f.f.......",
    ".....fffffff..ff....",
    "t.....ddddddddddd...",
    "tt..dsddsddsddddddd.",
    ".tt.lsllsllslllbbben",
    "..ttbsbbsbbsbbbkbbbp",
    ".tt.gscgscgscccccck.",
    "tt...rrrrrrrrrrrrr..",
    "t.....ff...ff.ff....",
    "......f.....f.f.....",
};
// tail to the other side
constexpr const char* kPerch1[] = {
    "......f.f.f.f.......",
    ".....fffffff..ff....",
    "......ddddddddddd...",
    "t...dsddsddsddddddd.",
    "tt..lsllsllslllbbben",
    ".tttbsbbsbbsbbbkbbbp",
    "tt..gscgscgscccccck.",
    "t....rrrrrrrrrrrrr..",
    "......ff...ff.ff....",
    "......f.....f.f.....",
};
// tail to one side
constexpr const char* kCarp0[] = {
    "..........ff............",
    "........ffffff..........",
    "t......ddddddddddddd....",
    "tt...ddddddddddddddddd..",
    ".tt.glglglglglglglgbbbe.",
    "..ttbgbgbgbgbgbgbgbbbbbp",
    ".tt.cbcbcbcbcbcbcbckbbk.",
    "tt...ccrrrrrrrrrrcccc.k.",
    "t.......ff.....ff.......",
    ".........f......f.......",
};
// tail to the other side
constexpr const char* kCarp1[] = {
    "..........ff............",
    "........ffffff..........",
    ".......ddddddddddddd....",
    "t....ddddddddddddddddd..",
    "tt..glglglglglglglgbbbe.",
    ".tttbgbgbgbgbgbgbgbbbbbp",
    "tt..cbcbcbcbcbcbcbckbbk.",
    "t....ccrrrrrrrrrrcccc.k.",
    "........ff.....ff.......",
    ".........f......f.......",
};
// tail to one side
constexpr const char* kStickleback0[] = {
    "...f..f..f...",
    "t..dddddddd..",
    ".ttslslslbbwe",
    ".ttbbbbbbbbbp",
    "t..rrrrrrrr..",
    ".....f..f....",
};
// tail to the other side
constexpr const char* kStickleback1[] = {
    "...f..f..f...",
    "...dddddddd..",
    "tttslslslbbwe",
    "tt.bbbbbbbbbp",
    "...rrrrrrrr..",
    ".....f..f....",
};
// tail to one side
constexpr const char* kPike0[] = {
    "......ff.......................",
    "t....fffdddddddddddddddd.......",
    "tt..dddsddsddsddsddsddsdddddd..",
    ".tt.bbsbbsbbsbbsbbsbbsbbbbbbwe.",
    "..ttllllllllllllllllllllllkbbbb",
    ".tt.rrrrrrrrrrrrrrrrrrrrrrrrkkk",
    "tt...ff.........ff.............",
    "t.....f..........f.............",
};
// tail to the other side
constexpr const char* kPike1[] = {
    "......ff.......................",
    ".....fffdddddddddddddddd.......",
    "t...dddsddsddsddsddsddsdddddd..",
    "tt..bbsbbsbbsbbsbbsbbsbbbbbbwe.",
    ".tttllllllllllllllllllllllkbbbb",
    "tt..rrrrrrrrrrrrrrrrrrrrrrrrkkk",
    "t....ff.........ff.............",
    "......f..........f.............",
};
// any young fish
constexpr const char* kYoungFish0[] = {
    "t.ddd..",
    ".tbbbeb",
    "t..ww..",
};
// standing
constexpr const char* kMouse0[] = {
    "..............ee......",
    ".............efe......",
    "..........ddddeeHh....",
    "........dddddbbbhhyh..",
    ".......dbbbBbbbbhhhhhn",
    "t......bbbbbbbbsswwhm.",
    ".tttttttsssswwwwwws...",
    "........qq.....qq.....",
    ".......qqq....qqq.....",
};
// walking
constexpr const char* kMouse1[] = {
    "..............ee......",
    ".............efe......",
    "..........ddddeeHh....",
    "........dddddbbbhhyh..",
    ".......dbbbBbbbbhhhhhn",
    "t......bbbbbbbbsswwhm.",
    ".tttttttsssswwwwwws...",
    ".......qq......qq.....",
    "......qq........qq....",
};
// walking
constexpr const char* kMouse2[] = {
    "..............ee......",
    ".............efe......",
    "..........ddddeeHh....",
    "........dddddbbbhhyh..",
    ".......dbbbBbbbbhhhhhn",
    "t......bbbbbbbbsswwhm.",
    ".tttttttsssswwwwwws...",
    "........qq....qq......",
    "........qq....qq......",
};
// walking
constexpr const char* kMouse3[] = {
    "..............ee......",
    ".............efe......",
    "..........ddddeeHh....",
    "........dddddbbbhhyh..",
    ".......dbbbBbbbbhhhhhn",
    "t......bbbbbbbbsswwhm.",
    ".tttttttsssswwwwwws...",
    ".........qq.....qq....",
    "..........qq.....qq...",
};
// walking
constexpr const char* kMouse4[] = {
    "..............ee......",
    ".............efe......",
    "..........ddddeeHh....",
    "........dddddbbbhhyh..",
    ".......dbbbBbbbbhhhhhn",
    "t......bbbbbbbbsswwhm.",
    ".tttttttsssswwwwwws...",
    "........qq....qq......",
    ".......qq.....qq......",
};

}  // namespace

// Index 0 sits, 1 pecks and 2 to 4 fly; AnimalSpriteFrame clamps to this range, so its limit must
// change along with the array. Width and height are written by hand and the row pointers carry no
// length, so both must match the strings or a reader runs past their end. The header's extern
// declarations give these const arrays external linkage, which makes its include necessary. The
// last flying picture has one row more below the body, so with a fixed bottom line its body sits
// one half-cell higher.
const AnimalFrame kBirdFrames[5] = {
    {14, 12, kBird0},
    {14, 12, kBird1},
    {18, 10, kBird2},
    {18, 10, kBird3},
    {18, 11, kBird4},
};
// The lowest bit of the frame index chooses between the two tail poses. They differ only in the
// first four columns and have the same size, so the body stays still while the tail beats.
// DrawRecord lowers a picture of this height by 9 / 2 - 1 = 3 half-cells.
const AnimalFrame kRoachFrames[2] = {
    {20, 9, kRoach0},
    {20, 9, kRoach1},
};
// The marks letter stands in columns 5, 8 and 11 of four successive rows, which makes upright bars
// along the flank. Both poses must keep them in the same columns, or the bars would jump with each
// tail beat. The height of 10 gives a shift of 4 half-cells in DrawRecord.
const AnimalFrame kPerchFrames[2] = {
    {20, 10, kPerch0},
    {20, 10, kPerch1},
};
// The flank alternates between body tones from pixel to pixel, since the carp has no marks colour:
// the marks letter would come out as 0 here. The tones are all derived from the one body colour,
// so changing that table entry recolours the whole pattern.
const AnimalFrame kCarpFrames[2] = {
    {24, 10, kCarp0},
    {24, 10, kCarp1},
};
// The row of eight belly letters and the single eye letter are the pixels that change when a male
// is ready to spawn; the picture itself stays the same. With a height of 6 the shift in DrawRecord
// is 2 half-cells.
const AnimalFrame kSticklebackFrames[2] = {
    {13, 6, kStickleback0},
    {13, 6, kStickleback1},
};
// The marks letter repeats every three columns along the back and the flank. At 31 letters a row
// this is the widest of the fish pictures, so a miscounted row is easily overlooked. Its height of
// 8 gives a shift of 3 half-cells.
const AnimalFrame kPikeFrames[2] = {
    {31, 8, kPike0},
    {31, 8, kPike1},
};
// AnimalSpriteFrame returns this picture for frame 2 before it looks at the species, so young fish
// share one shape and one pose. FishColour still goes by the species, which leaves colour as the
// only difference between a young roach and a young pike. DrawRecord does not shift this picture.
const AnimalFrame kYoungFishFrames[1] = {
    {7, 3, kYoungFish0},
};
// The upper seven rows are the same in each picture and only the two rows of legs change, so a
// change to the body has to be made five times. Index 0 stands and 1 to 4 are the steps of the
// walk. The capitals H and B have no colour of their own in MouseColour and are painted as
// lightened h and b.
const AnimalFrame kMouseFrames[5] = {
    {22, 9, kMouse0},
    {22, 9, kMouse1},
    {22, 9, kMouse2},
    {22, 9, kMouse3},
    {22, 9, kMouse4},
};
