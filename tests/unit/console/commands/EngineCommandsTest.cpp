// Console commands sound, screenshot and plain against an engine object without a window.
#include <filesystem>
#include <fstream>

#include "CommandsWorld.h"
#include "ScopedEnv.h"

namespace tn::test {
namespace {

using EngineCommands = CommandsWorld;

// The rows share one engine, so each expected reply carries the state left by the rows before it.
// After "sound 37" and "sound off" the volume is still 37%; "sound 12.5" then changes it without
// switching the sound back on, and "sound on now" switches it on at the 0% that "sound 0" left.
// Inserting or moving a row therefore changes the replies expected below it.
TEST_F(EngineCommands, SoundSwitchesAndClampsTheVolumeReadLikeAtoi) {
  struct Case {
    const char* line;
    const char* reply;
  };
  const Case cases[] = {
      {"sound", "Water sound: on, volume 100%, loop 0.00, 0 drops played (no audio device)\n"},
      // 250 sets 1.0 and reports 100; -5 sets 0.
      {"sound 250", "Water sound: on, volume 100%, loop 0.00, 0 drops played (no audio device)\n"},
      {"sound -5", "Water sound: on, volume 0%, loop 0.00, 0 drops played (no audio device)\n"},
      {"sound 37", "Water sound: on, volume 37%, loop 0.00, 0 drops played (no audio device)\n"},
      {"sound off", "Water sound: off, volume 37%, loop 0.00, 0 drops played (no audio device)\n"},
      // Any other word is read as an integer like atoi: 12.5 is 12, a word without digits 0.
      {"sound 12.5", "Water sound: off, volume 12%, loop 0.00, 0 drops played (no audio device)\n"},
      {"sound loud", "Water sound: off, volume 0%, loop 0.00, 0 drops played (no audio device)\n"},
      {"sound 99999999999", "Water sound: off, volume 100%, loop 0.00, 0 drops played (no audio device)\n"},
      {"sound 100", "Water sound: off, volume 100%, loop 0.00, 0 drops played (no audio device)\n"},
      {"sound 0", "Water sound: off, volume 0%, loop 0.00, 0 drops played (no audio device)\n"},
      {"sound on now", "Water sound: on, volume 0%, loop 0.00, 0 drops played (no audio device)\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.line), c.reply) << c.line;
  // The reply shows percent, but the engine holds a fraction. These checks make sure that the
  // stored value itself is limited, so 250 must become 1.0 and not 2.5 with a limited display.
  run("sound 250");
  EXPECT_DOUBLE_EQ(engine->sound.ambient.volume, 1.0);
  run("sound -5");
  EXPECT_DOUBLE_EQ(engine->sound.ambient.volume, 0.0);
  // With a device marked as available the reply drops its "(no audio device)" ending. The loop
  // level 0.456 is rounded to 0.46, and the largest 32-bit count must print in full.
  engine->sound.available = true;
  engine->sound.ambient.loopLevel = 0.456;
  engine->sound.ambient.dropsPlayed = 2147483647;
  EXPECT_EQ(run("sound 50"), "Water sound: on, volume 50%, loop 0.46, 2147483647 drops played\n");
  EXPECT_DOUBLE_EQ(engine->sound.ambient.volume, 0.5);
}

// No frame runs in this test: the command only stores the path in the engine, so both the reply
// and the stored path are checked and no picture file is expected.
TEST_F(EngineCommands, ScreenshotWaitsForTheNextFrame) {
  const std::string dir = MakeTempDir("tn-shot-next");
  EXPECT_EQ(run("screenshot " + dir + "/view.png"), "Screenshot: " + dir + "/view.png (next frame)\n");
  EXPECT_EQ(engine->screenshot.path, dir + "/view.png");
  // TEMP ends with a slash here, while the expected path holds just one between the folder and the
  // default name. Joining the two blindly would give "//tarnvel.png" and fail.
  ScopedEnv temp("TEMP", (dir + "/").c_str());
  EXPECT_EQ(run("screenshot"), "Screenshot: " + dir + "/tarnvel.png (next frame)\n");
  EXPECT_EQ(engine->screenshot.path, dir + "/tarnvel.png");
  std::filesystem::remove_all(dir);
}

// TEMP names the shots folder, the one place the refusals mention as allowed. The folder "in"
// really lies inside it, while "out" only seems to by its path.
TEST_F(EngineCommands, AScreenshotsFolderIsResolvedWhenTheLineRuns) {
  const std::string dir = MakeTempDir("tn-shot-command");
  std::filesystem::create_directory(dir + "/shots");
  std::filesystem::create_directory(dir + "/shots/in");
  std::filesystem::create_directory(dir + "/elsewhere");
  // The first argument is the target and the second the link. Since "shots/out" leads to
  // "elsewhere", comparing path text alone would accept a picture there; the folder has to be
  // resolved first.
  std::filesystem::create_directory_symlink(dir + "/elsewhere", dir + "/shots/out");
  ScopedEnv confined("TN_TCP_FILES", "");
  const std::string shots = dir + "/shots";
  ScopedEnv temp("TEMP", shots.c_str());
  const std::string kOnlyInto =
      "a TCP client may only write screenshots into " + dir + "/shots (TN_TCP_FILES=any lifts this)";
  // "{}" stands for the full path and "{only}" for the sentence naming the allowed folder. The
  // "in/../out" row reaches the same link by a detour and must be refused with the same reason.
  const Reply replies[] = {
      {"in/picture.png", "Screenshot: {} (next frame)\n"},
      {"out/picture.png", "Can't take a screenshot into '{}': {only}\n"},
      {"in/../out/picture.png", "Can't take a screenshot into '{}': {only}\n"},
      // What the frame would refuse is refused in the reply.
      {"in/", "Can't take a screenshot into '{}': no file name\n"},
      {"in/notes.txt", "Can't take a screenshot into '{}': an existing file that is not a PNG picture\n"},
      {"in/missing/picture.png", "Can't take a screenshot into '{}': No such file or directory\n"},
  };
  // This file must exist before the loop, because the row for "in/notes.txt" expects a refusal
  // based on what the file holds.
  std::ofstream(shots + "/in/notes.txt") << "shopping list\n";
  for (const Reply& row : replies) {
    const std::string path = dir + "/shots/" + row.line;
    std::string expected = row.reply;
    // Each row contains "{}", which this line relies on: replace throws when find has found
    // nothing. "{only}" is missing from some rows, so the next line tests for it first.
    expected.replace(expected.find("{}"), 2, path);
    if (const auto only = expected.find("{only}"); only != std::string::npos) expected.replace(only, 6, kOnlyInto);
    EXPECT_EQ(run("screenshot " + path), expected) << row.line;
  }
  // The last row of the table was refused, so an accepted command is needed again before the open
  // folder can be examined.
  ASSERT_EQ(run("screenshot " + shots + "/in/picture.png"), "Screenshot: " + shots + "/in/picture.png (next frame)\n");
  // The folder was opened by the line: replacing it now by a link changes nothing.
  std::filesystem::rename(dir + "/shots/in", dir + "/shots/was-in");
  // From here on the path "shots/in/picture.png" leads to "elsewhere". The engine must still
  // report "was-in", the new name of the folder it opened, which shows that it holds the folder
  // itself and not a path to look up again.
  std::filesystem::create_directory_symlink(dir + "/elsewhere", dir + "/shots/in");
  // ASSERT ends the test here if no folder is held; the next lines would otherwise dereference a
  // null pointer.
  ASSERT_TRUE(engine->screenshot.folder && engine->screenshot.folder->isOpen());
  EXPECT_EQ(engine->screenshot.folder->resolvedPath(), std::filesystem::canonical(dir + "/shots/was-in").string());
  EXPECT_EQ(engine->screenshot.folder->fileName(), "picture.png");
  std::filesystem::remove_all(dir);
}

// The names cover an escape byte, a tab, two control characters in the 0x80-0x9f range written as
// UTF-8 pairs, and a lone 0x9b byte that is not valid UTF-8.
TEST_F(EngineCommands, AScreenshotNameWithControlCharactersIsRefusedOnEveryConsole) {
  const std::string dir = MakeTempDir("tn-shot-control");
  CmdParser screen(true);
  // The literal is split after \x9b because a hex escape takes every hex digit that follows;
  // joined, it would swallow the "2" of "2J".
  const std::string names[] = {"a\x1b[31m.png", "tab\there.png", "csi\xc2\x9b" "2J.png", "nel\xc2\x85.png",
                               "raw\x9b.png"};
  for (const std::string& name : names) {
    // The refusal quotes the name in escaped form, so the control bytes do not reach the console
    // through the error message either.
    const std::string refused = "Can't take a screenshot into '" + dir + "/" + EscapeControlBytes(name) +
                                "': a file name may not hold control characters\n";
    EXPECT_EQ(run("screenshot " + dir + "/" + name), refused) << EscapeControlBytes(name);
    ExecuteCommand(screen, "screenshot " + dir + "/" + name);
    EXPECT_EQ(screen.console().output(), refused) << EscapeControlBytes(name);
  }
  // Ten refused commands, five names on two parsers, must not have stored their path for the next
  // frame.
  EXPECT_EQ(engine->screenshot.path, "");
  // Names beyond ASCII are ordinary names.
  const std::string ordinary = dir + "/gr\xc3\xbcn-20\xc2\xb0.png";
  // The pair \xc2\xb0 begins with the same byte as the refused \xc2\x9b. Only a second byte from
  // 0x80 to 0x9f makes such a pair a control character, so a check on the first byte alone would
  // reject this name.
  EXPECT_EQ(run("screenshot " + ordinary), "Screenshot: " + ordinary + " (next frame)\n");
  EXPECT_EQ(engine->screenshot.path, ordinary);
  std::filesystem::remove_all(dir);
}

// The plug-in path is relative, so the scratch working directory decides what is found: at first
// nothing, later a file that is no library. The reason comes from the system's loader and varies,
// so only the text before it is compared.
TEST_F(EngineCommands, PlainWithoutALoadablePluginAnswersWithTheReason) {
  ScopedWorkingDirectory dir("tn-plain");
  const std::string prefix = "Plain: cannot load the plug-in 'plugins/plugin_plain.so': ";
  const std::string missing = run("plain");
  EXPECT_EQ(missing.rfind(prefix, 0), 0u) << missing;
  // The 1 stands for the closing newline; anything longer means that a reason follows the prefix.
  EXPECT_GT(missing.size(), prefix.size() + 1);

  std::filesystem::create_directory("plugins");
  std::ofstream("plugins/plugin_plain.so") << "not a shared library";
  const std::string broken = run("plain extra words");
  EXPECT_EQ(broken.rfind(prefix, 0), 0u) << broken;
  // The first newline has to be the last character, so a loader message of several lines would
  // fail here.
  EXPECT_EQ(broken.find('\n'), broken.size() - 1) << "one reply line";
}

}  // namespace
}  // namespace tn::test
