// The map dialog with a small real world in a folder of its own: opening, typing, saving under a name with its
// overwrite question, loading with its discard question, failures, the mouse and the wheel.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "FileText.h"
#include "TileShapes.h"
#include "WorkingDirectory.h"
#include "ui/mapdialog/MapDialog.h"
#include "ui/mapdialog/MapDialogPanel.h"
#include "simulation/Simulation.h"
#include "world/map/Map.h"
#include "world/map/MapFileLock.h"
#include "world/map/TileKind.h"

namespace fs = std::filesystem;

namespace tn::test {
namespace {

// Row r of the list, and the buttons, in the default 1024-pixel window.
constexpr int kWindowWidth = 1024;
constexpr int kRowX = 300;
int RowY(int row) { return 250 + 24 * row + 5; }
constexpr int kSaveX = 300, kSaveY = 160;   // "Speichern"
constexpr int kLoadX = 300, kLoadY = 530;   // "Laden"
constexpr int kCloseX = 620, kCloseY = 530; // "Schließen"

class MapDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // Map files hold the map file's size: a smaller map would read back as cut short.
    map_->resize(Map::DefaultWidth, Map::DefaultHeight);
    InstallFullCellShapes(*map_);
    ca_->allocate(*map_);
    fs::create_directories("data/maps");
  }

  // A saved map with a stone at (col, 0), `hoursAgo` old; the world is left as it was.
  std::string makeMap(const std::string& name, int col, int hoursAgo) {
    const std::string path = "data/maps/" + name + ".map", current = map_->currentPath;
    map_->setTile(col, 0, TileStone, 0);
    EXPECT_TRUE(ca_->saveMap(path));
    map_->setTile(col, 0, TileEmpty, 0);
    map_->currentPath = current;
    age(path, hoursAgo);
    return path;
  }
  static void age(const std::string& path, int hoursAgo) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(hoursAgo));
  }
  // The stone columns of row 0 in the map file.
  static std::string stonesIn(const std::string& path) {
    Map probe;
    if (!probe.load(path).read()) return "unreadable";
    std::string columns;
    for (int col = 0; col < probe.width; ++col)
      if (probe.tileAt(col, 0, 0) == TileStone) columns += std::to_string(col);
    return columns;
  }

  bool send(const SDL_Event& event) { return dialog_.handleEvent(event, *ca_, *map_, kWindowWidth); }
  bool key(SDL_Keycode sym) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = sym;
    return send(event);
  }
  void text(const std::string& typed) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, typed.c_str(), sizeof event.text.text);
    send(event);
  }
  bool click(int x, int y, uint8_t clicks = 1, uint8_t button = SDL_BUTTON_LEFT, uint32_t type = SDL_MOUSEBUTTONDOWN) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    event.button.clicks = clicks;
    return send(event);
  }
  bool wheel(int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = y;
    return send(event);
  }

  ScopedWorkingDirectory folder_{"tn-mapdialog"};
  std::unique_ptr<Map> map_ = std::make_unique<Map>();
  std::unique_ptr<Simulation> ca_ = std::make_unique<Simulation>();
  // The program's engine asks the simulation whether the current map was read whole.
  MapDialogPanel dialog_{{{}, {}, [this] { return ca_->lastStateLoadFailed(); }}};
};

TEST_F(MapDialog, OpensFreshWithTheCurrentMapSelectedAndShown) {
  for (int i = 0; i < 12; ++i) makeMap("m" + std::to_string(i), 0, i + 1);
  map_->currentPath = "data/maps/m11.map";
  dialog_.nameInput = "old";
  dialog_.status = "old";
  dialog_.confirm = "old";
  dialog_.hovered = 3;
  dialog_.open(*map_);
  EXPECT_TRUE(dialog_.shown);
  ASSERT_EQ(dialog_.list.size(), 12u);
  EXPECT_EQ(dialog_.list[0].displayName, "m0");  // newest first
  EXPECT_EQ(dialog_.selected, 11);
  EXPECT_EQ(dialog_.top, 2);
  EXPECT_EQ(dialog_.hovered, -1);
  EXPECT_EQ(dialog_.nameInput, "");
  EXPECT_EQ(dialog_.status, "");
  EXPECT_EQ(dialog_.confirm, "");

  map_->currentPath = "elsewhere/world.map";
  dialog_.open(*map_);
  EXPECT_EQ(dialog_.selected, -1);
  EXPECT_EQ(dialog_.top, 0);
}

TEST_F(MapDialog, SavingUnderANewNameSavesAtOnceSelectsItAndEmptiesTheField) {
  makeMap("Alt", 1, 2);
  dialog_.open(*map_);
  map_->setTile(5, 0, TileStone, 0);
  for (const char* typed : {"W", "a", "l", "d", " ", "2", "!"}) text(typed);
  EXPECT_EQ(dialog_.nameInput, "Wald2");
  EXPECT_TRUE(key(SDLK_RETURN));
  EXPECT_EQ(stonesIn("data/maps/Wald2.map"), "5");
  EXPECT_EQ(map_->currentPath, "data/maps/Wald2.map");
  ASSERT_EQ(dialog_.list.size(), 2u);
  EXPECT_EQ(dialog_.selected, 0);
  EXPECT_EQ(dialog_.list[0].path, "data/maps/Wald2.map");
  EXPECT_EQ(dialog_.status, "Gespeichert als \"Wald2\".");
  EXPECT_EQ(dialog_.nameInput, "");
  EXPECT_TRUE(dialog_.shown);
  // Return with nothing typed asks to discard the changes of the map just saved.
  key(SDLK_RETURN);
  EXPECT_EQ(dialog_.status, "Noch einmal: Änderungen seit dem letzten Speichern verwerfen.");
}

TEST_F(MapDialog, AnExistingNameIsOverwrittenOnlyOnTheSecondRequest) {
  std::ofstream("data/maps/Alt.map") << "TNSM, an older map";
  dialog_.open(*map_);
  map_->setTile(3, 0, TileStone, 0);
  const std::string question = "\"Alt\" gibt es schon: noch einmal zum Überschreiben.";
  text("Alt");
  key(SDLK_KP_ENTER);
  EXPECT_EQ(dialog_.status, question);
  EXPECT_EQ(dialog_.confirm, "data/maps/Alt.map");
  EXPECT_EQ(ReadFileText("data/maps/Alt.map"), "TNSM, an older map");
  // Up, Down, typing and Backspace each cancel the question, so the next Return asks again.
  for (int way = 0; way < 3; ++way) {
    if (way == 0) key(SDLK_DOWN);
    if (way == 1) key(SDLK_UP);
    if (way == 2) text("x"), key(SDLK_BACKSPACE);
    EXPECT_EQ(dialog_.confirm, "");
    EXPECT_EQ(dialog_.nameInput, "Alt");
    key(SDLK_RETURN);
    EXPECT_EQ(ReadFileText("data/maps/Alt.map"), "TNSM, an older map");
    EXPECT_EQ(dialog_.confirm, "data/maps/Alt.map");
  }
  key(SDLK_RETURN);
  EXPECT_EQ(stonesIn("data/maps/Alt.map"), "3");
  EXPECT_EQ(dialog_.status, "Gespeichert als \"Alt\".");
  EXPECT_EQ(dialog_.confirm, "");
  // Under its own name the current map is saved without a question.
  map_->setTile(4, 0, TileStone, 0);
  text("Alt");
  key(SDLK_RETURN);
  EXPECT_EQ(stonesIn("data/maps/Alt.map"), "34");
}

TEST_F(MapDialog, LoadingTheCurrentMapAsksBeforeItDiscardsTheChanges) {
  const std::string here = makeMap("Here", 2, 1);
  ASSERT_TRUE(ca_->loadMap(here).whole());
  dialog_.open(*map_);
  ASSERT_EQ(dialog_.selected, 0);
  map_->setTile(6, 0, TileStone, 0);
  key(SDLK_RETURN);
  EXPECT_EQ(dialog_.status, "Noch einmal: Änderungen seit dem letzten Speichern verwerfen.");
  EXPECT_TRUE(dialog_.shown);
  EXPECT_EQ(map_->tileAt(6, 0, 0), TileStone);
  click(kLoadX, kLoadY);
  EXPECT_EQ(map_->tileAt(6, 0, 0), TileEmpty);
  EXPECT_EQ(map_->tileAt(2, 0, 0), TileStone);
  EXPECT_EQ(stonesIn(here), "2");
  EXPECT_FALSE(dialog_.shown);
  EXPECT_EQ(dialog_.message, "Karte \"Here\" geladen");
  EXPECT_EQ(dialog_.confirm, "");
}

TEST_F(MapDialog, LoadingAnotherMapSavesTheCurrentOneFirstWithoutAsking) {
  const std::string here = makeMap("Here", 2, 2);
  const std::string there = makeMap("There", 5, 1);
  ASSERT_TRUE(ca_->loadMap(here).whole());
  map_->setTile(7, 0, TileStone, 0);
  dialog_.open(*map_);
  ASSERT_EQ(dialog_.list[0].path, there);
  click(kRowX, RowY(0), 2);  // a double click loads
  EXPECT_EQ(stonesIn(here), "27");
  EXPECT_EQ(map_->currentPath, there);
  EXPECT_EQ(map_->tileAt(5, 0, 0), TileStone);
  EXPECT_EQ(map_->tileAt(7, 0, 0), TileEmpty);
  EXPECT_FALSE(dialog_.shown);
  EXPECT_EQ(dialog_.message, "Karte \"There\" geladen");
}

TEST_F(MapDialog, ARefusedOrDamagedMapIsReportedAndAnotherCanBeLoadedAfterIt) {
  const std::string good = makeMap("Good", 4, 3);
  const std::string damaged = makeMap("Damaged", 6, 2);
  std::string bytes = ReadFileText(damaged);
  bytes.resize(bytes.size() - 10);  // cut in its water state
  std::ofstream(damaged, std::ios::binary | std::ios::trunc) << bytes;
  age(damaged, 2);
  std::ofstream("data/maps/Notes.map") << "not a map\n";
  age("data/maps/Notes.map", 1);
  ASSERT_TRUE(ca_->loadMap(good).whole());
  dialog_.open(*map_);
  ASSERT_EQ(dialog_.list[0].path, "data/maps/Notes.map");

  // Refused: nothing is taken, the dialog stays open and says why.
  click(kRowX, RowY(0), 2);
  EXPECT_EQ(dialog_.status, "Konnte \"Notes\" nicht laden: not a map file (no map header).");
  EXPECT_TRUE(dialog_.shown);
  EXPECT_EQ(map_->currentPath, good);
  EXPECT_EQ(map_->tileAt(4, 0, 0), TileStone);

  // Damaged: its tiles load, its water does not, and the message says so.
  click(kRowX, RowY(1), 2);
  EXPECT_EQ(map_->currentPath, damaged);
  EXPECT_EQ(map_->tileAt(6, 0, 0), TileStone);
  EXPECT_FALSE(dialog_.shown);
  EXPECT_EQ(dialog_.message, "Karte \"Damaged\" ohne Wasser geladen: ihr Wasserzustand war nicht lesbar");

  // Another map after it: the damaged one is not saved over its file, so the dialog asks once.
  dialog_.open(*map_);
  const int32_t goodRow = MapListIndexOf(dialog_.list, good);
  click(kRowX, RowY(goodRow), 2);
  EXPECT_EQ(dialog_.status,
            "Die aktuelle Karte wurde nicht ganz gelesen und wird nicht gespeichert: noch einmal zum Laden.");
  EXPECT_EQ(map_->currentPath, damaged);
  click(kLoadX, kLoadY);
  EXPECT_EQ(map_->currentPath, good);
  EXPECT_EQ(dialog_.message, "Karte \"Good\" geladen");
  EXPECT_EQ(ReadFileText(damaged), bytes);
}

TEST_F(MapDialog, AMapAnotherRunningTarnvelHoldsIsRefusedWithAGermanReason) {
  const std::string good = makeMap("Good", 4, 2);
  const std::string held = makeMap("Held", 6, 1);
  ASSERT_TRUE(ca_->loadMap(good).whole());
  map_->lockFiles = true;
  MapFileLock otherProgram;  // a lock through another open of the file, as another process holds it
  ASSERT_EQ(otherProgram.claim(held), MapFileLock::Claim::Taken);
  dialog_.open(*map_);
  ASSERT_EQ(dialog_.list[0].path, held);

  click(kRowX, RowY(0), 2);
  EXPECT_EQ(dialog_.status, "Konnte \"Held\" nicht laden: wird von einem anderen laufenden Tarnvel benutzt.");
  EXPECT_TRUE(dialog_.shown);
  EXPECT_EQ(map_->currentPath, good);
  EXPECT_EQ(map_->tileAt(4, 0, 0), TileStone);

  // Once the other program lets go, the same map loads.
  otherProgram.release();
  click(kRowX, RowY(0), 2);
  EXPECT_EQ(map_->currentPath, held);
  EXPECT_EQ(dialog_.message, "Karte \"Held\" geladen");
}

TEST_F(MapDialog, SpeichernKeepsTheMarkOnTheMapTheUserSawMarked) {
  const std::string a = makeMap("A", 1, 1), b = makeMap("B", 2, 2), c = makeMap("C", 3, 3);
  ASSERT_TRUE(ca_->loadMap(c).whole());
  dialog_.open(*map_);
  ASSERT_EQ(dialog_.selected, 2);
  click(kRowX, RowY(1));  // mark B
  click(kSaveX, kSaveY);  // C becomes the newest: C, A, B
  EXPECT_EQ(dialog_.status, "Gespeichert als \"C\".");
  ASSERT_EQ(dialog_.list[0].path, c);
  EXPECT_EQ(dialog_.selected, 2);
  click(kLoadX, kLoadY);
  EXPECT_EQ(map_->currentPath, b);
  EXPECT_EQ(map_->tileAt(2, 0, 0), TileStone);
}

TEST_F(MapDialog, FailuresAreReportedInTheStatusLineAndChangeNothing) {
  const std::string there = makeMap("There", 5, 1);
  std::ofstream("blocker") << "a file where a folder should be";
  map_->currentPath = "blocker/world.map";
  dialog_.open(*map_);
  click(kSaveX, kSaveY);
  EXPECT_EQ(dialog_.status, "Konnte \"blocker/world.map\" nicht speichern.");
  click(kRowX, RowY(0));
  click(kLoadX, kLoadY);
  EXPECT_EQ(dialog_.status, "Konnte die aktuelle Karte nicht speichern, nichts geladen.");
  EXPECT_EQ(map_->currentPath, "blocker/world.map");
  EXPECT_TRUE(dialog_.shown);

  // A folder in the place of the file cannot be saved over.
  fs::create_directory("data/maps/Dir.map");
  text("Dir");
  key(SDLK_RETURN);
  EXPECT_EQ(dialog_.status, "Konnte \"data/maps/Dir.map\" nicht speichern.");
  EXPECT_EQ(map_->currentPath, "blocker/world.map");

  // A map whose file vanished meanwhile.
  fs::remove(there);
  click(kRowX, RowY(0));
  click(kLoadX, kLoadY);
  EXPECT_EQ(dialog_.status, "\"There\" gibt es nicht mehr.");
  EXPECT_TRUE(dialog_.list.empty());
  EXPECT_EQ(dialog_.selected, -1);
}

TEST_F(MapDialog, TheMouseSelectsClosesAndScrolls) {
  for (int i = 0; i < 25; ++i) makeMap("m" + std::to_string(i), 0, i + 1);
  map_->currentPath = "elsewhere.map";
  dialog_.open(*map_);

  // Motion remembers what is under the pointer; button-up events are left to the frame loop.
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = kRowX;
  motion.motion.y = RowY(3);
  EXPECT_TRUE(send(motion));
  EXPECT_EQ(dialog_.hovered, 103);
  EXPECT_FALSE(click(kRowX, RowY(3), 1, SDL_BUTTON_LEFT, SDL_MOUSEBUTTONUP));
  EXPECT_TRUE(click(kRowX, RowY(3), 1, SDL_BUTTON_RIGHT));
  EXPECT_EQ(dialog_.selected, -1);

  EXPECT_TRUE(click(kRowX, RowY(3)));
  EXPECT_EQ(dialog_.selected, 3);
  // A click on the same row keeps a pending question, another row cancels it.
  dialog_.confirm = "pending";
  click(kRowX, RowY(3));
  EXPECT_EQ(dialog_.confirm, "pending");
  click(kRowX, RowY(4));
  EXPECT_EQ(dialog_.confirm, "");

  for (int i = 0; i < 20; ++i) EXPECT_TRUE(wheel(-1));
  EXPECT_EQ(dialog_.top, 15);
  click(kRowX, RowY(9));
  EXPECT_EQ(dialog_.selected, 24);
  key(SDLK_DOWN);  // Down on the last entry keeps it
  EXPECT_EQ(dialog_.selected, 24);
  for (int i = 0; i < 11; ++i) key(SDLK_UP);
  EXPECT_EQ(dialog_.selected, 13);
  EXPECT_EQ(dialog_.top, 13);
  wheel(1);
  EXPECT_EQ(dialog_.top, 12);
  EXPECT_TRUE(key(SDLK_a));  // other keys are taken and do nothing
  EXPECT_TRUE(dialog_.shown);

  click(kCloseX, kCloseY);
  EXPECT_FALSE(dialog_.shown);
  dialog_.open(*map_);
  click(100, 100);  // outside
  EXPECT_FALSE(dialog_.shown);
  dialog_.open(*map_);
  key(SDLK_ESCAPE);
  EXPECT_FALSE(dialog_.shown);
}

TEST_F(MapDialog, AClickBelowTheEntriesAndAnEmptyReturnDoNothing) {
  makeMap("Only", 1, 1);
  map_->currentPath = "elsewhere.map";
  dialog_.open(*map_);
  key(SDLK_RETURN);
  EXPECT_EQ(dialog_.status, "");
  EXPECT_TRUE(dialog_.shown);
  click(kRowX, RowY(1));  // no entry there: the dialog's background
  EXPECT_EQ(dialog_.selected, -1);
  EXPECT_TRUE(dialog_.shown);
  click(kRowX, 200);  // the name field
  EXPECT_TRUE(dialog_.shown);
  click(620, 195);  // "Speichern unter" without a name
  EXPECT_EQ(dialog_.status, "Bitte einen Namen eingeben.");
  EXPECT_EQ(map_->currentPath, "elsewhere.map");
}

}  // namespace
}  // namespace tn::test
