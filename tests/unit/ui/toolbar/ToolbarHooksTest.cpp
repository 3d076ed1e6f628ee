// The toolbar alone: what its presses ask of the program through its hooks, and which presses it takes.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/toolbar/Toolbar.h"
#include "ui/toolbar/ToolbarTable.h"
#include "world/map/TileKind.h"

namespace {

// Gives the toolbar hooks that only append a line to asked_, so a test can compare which hooks
// ran, in what order and with what argument, without an engine behind them. A press goes to the
// centre of a rectangle that the toolbar itself reports, and its bool result tells whether the
// toolbar took it.
class ToolbarAlone : public ::testing::Test {
 protected:
  SDL_Point centre(const SDL_Rect& r) const { return {r.x + r.w / 2, r.y + r.h / 2}; }
  bool pressAt(const SDL_Rect& r, int button = SDL_BUTTON_LEFT) {
    const SDL_Point at = centre(r);
    return toolbar_.press(button, at.x, at.y);
  }

  std::vector<std::string> asked_;
  Toolbar toolbar_{{[this] { asked_.push_back("maps"); }, [this] { asked_.push_back("forget info"); },
                    [this](int kind) { asked_.push_back("tile " + std::to_string(kind)); },
                    [this] { asked_.push_back("pause"); },
                    [this](int direction) { asked_.push_back("lapse " + std::to_string(direction)); }}};
};

TEST_F(ToolbarAlone, EachPressAsksForItsOwnAction) {
  // "Quelle" must ask for two things in this order: first to forget the info, then for the tile
  // kind. The Info row and the factor field run no hook, yet their presses still count as taken.
  const struct {
    int row;  // -1: the speed button in `button`
    int button;
    std::vector<std::string> asked;
  } cases[] = {
      {ToolIndexByName("Karten (Speichern/Laden)"), 0, {"maps"}},
      {ToolIndexByName("Info (Pfeil)"), 0, {}},
      {ToolIndexByName("Quelle"), 0, {"forget info", "tile " + std::to_string(TileSpring)}},
      {-1, 0, {"pause"}},
      {-1, 1, {"lapse -1"}},
      {-1, 2, {}},  // the factor field is no button
      {-1, 3, {"lapse 1"}},
      {-1, 4, {"lapse 0"}},
  };
  for (const auto& c : cases) {
    // The toolbar is kept from case to case, so only the record is cleared. The check after the
    // loop therefore sees "Quelle" as the last tool chosen, which also ended Info mode.
    asked_.clear();
    EXPECT_TRUE(pressAt(c.row >= 0 ? toolbar_.toolRect(c.row) : SpeedButtonRect(c.button)));
    EXPECT_EQ(asked_, c.asked) << c.row << " " << c.button;
  }
  EXPECT_TRUE(toolbar_.infoMode == false && toolbar_.currentTool == TileSpring);
}

TEST_F(ToolbarAlone, OnlyTheLeftButtonChoosesAndAPressElsewhereBelongsToTheWorld) {
  // The result is true although nothing is asked: a right press on the bar is swallowed and must
  // not reach the world behind it.
  EXPECT_TRUE(pressAt(toolbar_.toolRect(ToolIndexByName("Quelle")), SDL_BUTTON_RIGHT));
  EXPECT_TRUE(pressAt(SpeedButtonRect(0), SDL_BUTTON_RIGHT));
  EXPECT_TRUE(asked_.empty());
  EXPECT_FALSE(toolbar_.press(SDL_BUTTON_LEFT, 500, 500));
  toolbar_.toggleShown();
  EXPECT_FALSE(pressAt(toolbar_.toolRect(ToolIndexByName("Quelle"))));
}

TEST_F(ToolbarAlone, AnOpenMenuTakesThePressAndAPressOutsideOnlyClosesIt) {
  const int ground = ToolIndexByName("Boden");
  toolbar_.click(ground);
  ASSERT_EQ(toolbar_.openToolRow, ground);
  EXPECT_TRUE(toolbar_.press(SDL_BUTTON_LEFT, 500, 500));
  EXPECT_EQ(toolbar_.openToolRow, -1);
  toolbar_.click(ground);
  // Drops what the earlier clicks may have recorded, so the comparison below holds only what
  // choosing "Eis" asks for.
  asked_.clear();
  EXPECT_TRUE(pressAt(toolbar_.subChoiceRect(toolbar_.subChoiceByName("Eis"))));
  EXPECT_EQ(toolbar_.currentTool, TileIceBlock);
  EXPECT_EQ(toolbar_.openToolRow, -1);
  EXPECT_EQ(asked_, std::vector<std::string>{"forget info"});
}

}  // namespace
