// The map dialog end to end: a screenplay opens "Karten", saves the map under a new name and loads another one
// through the dialog; the program runs from a runtime tree of its own, whose saved maps the test then reads.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <filesystem>
#include <string>
#include <thread>

#include "ConsoleClient.h"
#include "FileText.h"
#include "RunningProgram.h"
#include "RuntimeTree.h"
#include "TestPaths.h"
#include "TextMatch.h"

namespace fs = std::filesystem;

namespace tn::test {
namespace {

// Rows of the dialog's list in the 1024-pixel window: row r at y 250 + 24 r, from x 274.
constexpr const char* kScreenplay = R"demo(scene Karten
move_tool "Karten (Speichern/Laden)"
click
wait 0.3
type Neu-1
key Return
wait 0.5
scene Gespeichert
wait 5
move 400 285
click
wait 0.3
key Return
wait 0.5
scene Fertig
)demo";

class MapDialogScreenplayE2E : public ::testing::Test {
 protected:
  // The program beside a copy of the runtime data without saved maps; two maps "Start" (older) and "Anders".
  void SetUp() override {
    for (const char* name : {"Start", "Anders"}) fs::copy_file(PristineDefaultMap(), maps() / (std::string(name) + ".map"));
    age("Start", 2);
    age("Anders", 1);
    screenplay_ = folder_.dir() + "/dialog.demo";
    std::ofstream(screenplay_) << kScreenplay;
  }
  fs::path maps() const { return fs::path(folder_.dir()) / "data/maps"; }
  void age(const std::string& name, int hours) {
    fs::last_write_time(maps() / (name + ".map"), fs::file_time_type::clock::now() - std::chrono::hours(hours));
  }
  fs::file_time_type written(const std::string& name) const { return fs::last_write_time(maps() / (name + ".map")); }

  RuntimeTree folder_{"tn-mapdialog-e2e"};
  std::string screenplay_;
  std::string scenes_ = folder_.dir() + "/scenes.txt";
};

TEST_F(MapDialogScreenplayE2E, SavesUnderANewNameAndLoadsAnotherMap) {
  const auto startWritten = written("Start"), otherWritten = written("Anders");
  // The screenplay waits for the gate until the test has seen the map it starts on.
  const std::string gate = folder_.dir() + "/gate";
  std::ofstream(gate) << "wait";
  RunningProgram program("Start", {.arguments = {"--demo", screenplay_},
                                   .environment = {{"GUI_DEMO_SCENES", scenes_}, {"GUI_DEMO_START_GATE", gate}},
                                   .executable = folder_.dir() + "/tarnvel"});
  ConsoleClient console(program.port());
  ASSERT_TRUE(console.connected()) << program.output();
  EXPECT_TRUE(Contains(console.command("maps"), "Current map: Start\n"));
  fs::remove(gate);

  ASSERT_TRUE(program.waitForScene(scenes_, "Gespeichert")) << program.output();
  // "Speichern unter" wrote the new map and made it the current one.
  ASSERT_TRUE(fs::is_regular_file(maps() / "Neu-1.map"));
  EXPECT_EQ(ReadFileText((maps() / "Neu-1.map").string()).substr(0, 4), ReadFileText((maps() / "Start.map").string()).substr(0, 4));
  EXPECT_TRUE(Contains(console.command("maps"), "Current map: Neu-1\n"));

  ASSERT_TRUE(program.waitForScene(scenes_, "Fertig")) << program.output();
  EXPECT_FALSE(Contains(program.output(), "Demo-Fehler")) << program.output();
  // Row 1 of Neu-1, Anders, Start was loaded; the new map was saved once more before it.
  const std::string listed = console.command("maps");
  EXPECT_TRUE(Contains(listed, "Current map: Anders\n")) << listed;
  EXPECT_TRUE(Contains(listed, "  Neu-1  ")) << listed;
  EXPECT_EQ(written("Start"), startWritten);
  EXPECT_EQ(written("Anders"), otherWritten);
  EXPECT_GT(written("Neu-1"), startWritten);
  EXPECT_EQ(console.lastCommand("shutdown"), "Tarnvel shutdown. Bye!\n");
  EXPECT_EQ(program.waitForExit(60), std::optional<int>(0)) << program.output();
  // A screenplay run does not save on exit: the loaded map stays as it was.
  EXPECT_EQ(written("Anders"), otherWritten);
  EXPECT_EQ(std::distance(fs::directory_iterator(maps()), fs::directory_iterator()), 3);
}

}  // namespace
}  // namespace tn::test
