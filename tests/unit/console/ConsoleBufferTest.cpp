// Console buffer: line cutting, history recall, switches and the shared scrollback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/CmdParser.h"
#include "console/ConsoleBuffer.h"

namespace {

// Checks the console buffer: its reply text, its 20 history slots with their cursor, and the
// scrollback that on-screen buffers write to. Printing on such a buffer adds a line to
// g_scrollback and hands the visible lines as one text to g_consoleDisplay, which the fixture
// stores in shown. A buffer built with false leaves the scrollback alone. The display hook
// captures the fixture and g_console may point to a test's local, so both are cleared after each
// test.
class ConsoleBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_consoleDisplay = [this](const std::string& text) { shown = text; };
  }
  void TearDown() override {
    g_consoleDisplay = nullptr;
    g_console = nullptr;
  }
  std::string shown;
};

TEST_F(ConsoleBufferTest, PrintCutsLongLinesTo1022Characters) {
  ConsoleBuffer buffer(false);
  buffer.print("%s", std::string(2000, 'x').c_str());
  EXPECT_EQ(buffer.output(), std::string(1022, 'x') + "\n");
}

TEST_F(ConsoleBufferTest, HistoryKeepsTheLast20LinesOldestFirst) {
  ConsoleBuffer buffer(false);
  for (int i = 1; i <= 25; ++i) buffer.addHistory("line " + std::to_string(i));
  testing::internal::CaptureStdout();
  buffer.printHistory();
  std::string expected;
  for (int slot = 0; slot < 20; ++slot) expected += std::to_string(slot) + ": line " + std::to_string(slot + 6) + "\n";
  EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
  EXPECT_EQ(buffer.output(), "");
}

// historyUp() puts the cursor on slot 19. Had the empty line been stored, "a" would have moved on
// to slot 18.
TEST_F(ConsoleBufferTest, EmptyLineLeavesHistoryAndCursorAlone) {
  ConsoleBuffer buffer(false);
  buffer.addHistory("a");
  buffer.historyUp();
  buffer.addHistory("");
  EXPECT_EQ(buffer.historyCursor(), 19);
  EXPECT_EQ(buffer.historyLine(19), "a");
  EXPECT_EQ(buffer.historyLine(18), "");
}

TEST_F(ConsoleBufferTest, HistoryLineIsCutToItsSlot) {
  ConsoleBuffer buffer(false);
  buffer.addHistory(std::string(3000, 'y'));
  EXPECT_EQ(buffer.historyLine(19), std::string(1023, 'y'));
}

TEST_F(ConsoleBufferTest, UpAndDownWalkThroughThreeLines) {
  ConsoleBuffer buffer(true);
  for (const char* line : {"a", "b", "c"}) buffer.addHistory(line);
  struct Step {
    bool up;
    const char* recalled;
  };
  // The walk stops at both ends: a fourth step up gives the oldest line again, and steps down past
  // the newest give empty text.
  const Step steps[] = {{true, "c"},  {true, "b"},  {true, "a"}, {true, "a"},
                        {false, "b"}, {false, "c"}, {false, ""}, {false, ""}};
  int index = 0;
  for (const Step& step : steps) {
    EXPECT_EQ(step.up ? buffer.historyUp() : buffer.historyDown(), step.recalled) << "step " << index++;
  }
}

TEST_F(ConsoleBufferTest, EmptyHistoryRecallsEmptyText) {
  ConsoleBuffer buffer(true);
  EXPECT_EQ(buffer.historyUp(), "");
  EXPECT_EQ(buffer.historyDown(), "");
}

TEST_F(ConsoleBufferTest, SwitchesPrintTheirNewState) {
  ConsoleBuffer buffer(false);
  bool raster = false;
  buffer.toggleSwitch(raster, "Raster");
  EXPECT_TRUE(raster);
  buffer.setSwitch(raster, true, "Raster");
  // A null name changes the flag without printing, hence two lines of output for three calls.
  buffer.setSwitch(raster, false, nullptr);
  EXPECT_FALSE(raster);
  EXPECT_EQ(buffer.output(), "Raster switched on\nRaster switched on\n");
}

TEST_F(ConsoleBufferTest, OnScreenBufferShowsTheNewestHeightLinesOldestFirst) {
  ConsoleBuffer buffer(true);
  buffer.setHeight(3);
  for (const char* line : {"p1", "p2", "p3", "p4", "p5"}) buffer.print("%s", line);
  EXPECT_EQ(shown, "p3\np4\np5\n");
  EXPECT_EQ(g_scrollback[0], "p5");
  EXPECT_EQ(g_scrollback[3], "p2");  // height + 1 lines are kept
}

// The box on the screen holds the screen console's 10 lines: a parser that keeps N lines shows all N
// below that, and the newest 10 above it, so that its latest replies are always in view.
TEST_F(ConsoleBufferTest, TheBoxShowsTheNewestRepliesWhateverTheConsoleHeight) {
  struct Row {
    int lines;
    int blanksAbove;  // empty scrollback lines shown above the two replies
  };
  // At height 3 the two replies leave 3 - 2 = 1 blank line above them. From 10 on the box's 10
  // lines are the limit, which leaves 8.
  for (const Row& row : {Row{3, 1}, Row{10, 8}, Row{20, 8}, Row{100, 8}}) {
    ConsoleBuffer screen(true);
    g_console = &screen;
    CmdParser gui(true);
    const std::string set = "set console " + std::to_string(row.lines);
    EXPECT_EQ(gui.interpret(set, 0), CommandResult::GoOn);
    EXPECT_EQ(gui.interpret("test", 0), CommandResult::GoOn);
    EXPECT_EQ(gui.console().height(), row.lines);
    EXPECT_EQ(shown, std::string(row.blanksAbove, '\n') + "Setting console-height to " + std::to_string(row.lines) +
                         " lines\n64/32\n")
        << set;
    gui.console().show();
    // The last 6 characters are the length of "64/32" and its line end, so only the bottom line is
    // compared.
    EXPECT_EQ(shown.substr(shown.size() - 6), "64/32\n") << set << ", shown again";
  }
}

TEST_F(ConsoleBufferTest, ScrollbackHoldsAtMost100Lines) {
  ConsoleBuffer buffer(true);
  buffer.setHeight(100);
  for (int i = 1; i <= 150; ++i) buffer.print("n%d", i);
  EXPECT_EQ(g_scrollback[0], "n150");
  // Of 150 lines the newest 100 stay, n51 to n150, so the last index holds n51 and the shown text
  // begins with it.
  EXPECT_EQ(g_scrollback[99], "n51");
  EXPECT_EQ(shown.substr(0, 4), "n51\n");
}

TEST_F(ConsoleBufferTest, RemoteBufferNeverTouchesTheScrollback) {
  ConsoleBuffer screen(true);
  screen.print("kept");
  ConsoleBuffer remote(false);
  remote.print("remote");
  remote.clear();
  EXPECT_EQ(g_scrollback[0], "kept");
  // Nine blank lines fill the default height of 10 above "kept". Neither the remote print nor the
  // remote clear may change this text.
  EXPECT_EQ(shown, std::string(9, '\n') + "kept\n");
}

TEST_F(ConsoleBufferTest, RemoteBufferShowsTheScrollbackOnStandardOutput) {
  ConsoleBuffer screen(true);
  screen.print("one");
  screen.print("two");
  ConsoleBuffer remote(false);
  remote.setHeight(2);
  testing::internal::CaptureStdout();
  remote.show();
  // The remote buffer's own height of 2 decides how many lines appear, oldest first, with one more
  // line end after them.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "one\ntwo\n\n");
}

TEST_F(ConsoleBufferTest, ClearingAnOnScreenBufferEmptiesScrollbackAndHistory) {
  ConsoleBuffer buffer(true);
  buffer.print("old");
  buffer.addHistory("typed");
  buffer.clear();
  EXPECT_EQ(g_scrollback[0], "");
  EXPECT_EQ(buffer.historyLine(19), "");
  // clear() leaves the reply text as it was; only the scrollback and the history are emptied.
  EXPECT_EQ(buffer.output(), "old\n");
}

}  // namespace
