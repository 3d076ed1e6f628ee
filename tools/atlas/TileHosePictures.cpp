// Atlas pictures of the eleven hose pieces: a rubber hose from the centre to each connected side.
#include "TilePicture.h"
#include "world/map/Hose.h"

namespace tn::atlas {
namespace {
constexpr int kFirst = 5, kLast = 10;  // the hose runs through pixels 5..10 across

// Colour across the hose: dark rims, a highlight near the top or left rim.
Rgb acrossHose(int offset) {
  static const Rgb kProfile[6] = {{34, 82, 40}, {120, 200, 110}, {84, 170, 78}, {70, 150, 66}, {56, 124, 54}, {34, 82, 40}};
  return kProfile[offset];
}
}  // namespace

void PaintHose(TilePicture& tile, int32_t mask) {
  for (int along = 0; along < TilePicture::Size; ++along) {
    bool inCentre = along >= kFirst && along <= kLast;
    for (int offset = 0; offset <= kLast - kFirst; ++offset) {
      int across = kFirst + offset;
      Rgb colour = acrossHose(offset);
      // Fine ribs every third pixel make the hose read as corrugated rubber.
      if (along % 3 == 0 && offset > 0 && offset < kLast - kFirst) colour = Shade(colour, 0.88);
      bool horizontal = (along < kFirst && (mask & HoseLeft)) || (along > kLast && (mask & HoseRight)) ||
                        (inCentre && (mask & (HoseLeft | HoseRight)));
      bool vertical = (along < kFirst && (mask & HoseUp)) || (along > kLast && (mask & HoseDown)) ||
                      (inCentre && (mask & (HoseUp | HoseDown)));
      if (horizontal) tile.set(along, across, colour);
      if (vertical && !(inCentre && horizontal)) tile.set(across, along, colour);
    }
  }
  // A brass coupling where the hose bends or branches.
  bool straight = mask == (HoseLeft | HoseRight) || mask == (HoseUp | HoseDown);
  if (!straight) {
    tile.fillRect(kFirst, kFirst, kLast, kLast, Rgb{176, 140, 56});
    tile.fillRect(kFirst + 1, kFirst + 1, kLast - 1, kLast - 1, Rgb{214, 178, 84});
    tile.fillRect(kFirst + 2, kFirst + 2, kLast - 2, kLast - 2, Rgb{150, 116, 44});
  }
}

}  // namespace tn::atlas
