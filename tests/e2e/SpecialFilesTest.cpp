// FIFOs and a cut plug-in where the program expects files: as the screenplay, as start's file, as a
// screenshot's target, as the plug-in and as a data file the start reads. None holds the program; each
// is refused with a clear message or left out as a missing file is.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <filesystem>
#include <fstream>
#include <string>

#include "ConsoleClient.h"
#include "FileText.h"
#include "MapFolder.h"
#include "RunningProgram.h"
#include "RuntimeTree.h"
#include "TestPaths.h"

namespace fs = std::filesystem;

namespace tn::test {
namespace {

// Nothing opens the FIFO for writing, so a plain blocking open of it for reading would wait
// without end. The test therefore expects an early refusal: exit status 2 and the path named on
// the error output.
TEST(SpecialFilesE2E, AFifoAsTheScreenplayIsRefusedBeforeAnyWindowOpens) {
  MapFolder folder("tn-fifo-demo");
  const std::string fifo = folder.path("play.demo");
  // Mode 0600 lets the owner read and write, so the refusal comes from the kind of file and not
  // from its permissions.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const ProcessResult result = RunProcess(TN_EXECUTABLE, {"--testmode", "--demo", fifo},
                                          {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}}, folder.dir(),
                                          kFinishSeconds);
  EXPECT_EQ(result.status, 2) << result.out << result.err;
  EXPECT_NE(result.err.find("Drehbuch nicht lesbar: " + fifo), std::string::npos) << result.err;
}

// One program takes the commands in turn, so each answer also shows that the refusal before it
// left the console working.
TEST(SpecialFilesE2E, FifosAsConsoleFilesAreRefusedAndTheProgramGoesOn) {
  MapFolder folder("tn-fifo-console");
  const std::string fifo = folder.path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  RunningProgram program(folder.map(), {.workingDir = folder.dir()});
  ConsoleClient client(program.port());
  ASSERT_TRUE(client.connected()) << program.output();
  EXPECT_EQ(client.command("start " + fifo), "Starting '" + fifo + "'\nCan't start '" + fifo + "': not a regular file\n");
  // Opening a FIFO to write blocks as well, until a reader comes, so the target has to be checked
  // before it is opened.
  EXPECT_EQ(client.command("screenshot " + fifo), "Can't take a screenshot into '" + fifo + "': not a regular file\n");
  EXPECT_EQ(client.command("test"), "64/32\n");
  // No map file is there: the FIFO is never opened.
  EXPECT_EQ(client.command("load " + fifo), "Map '" + fifo + "' not found (see 'maps')\n");
  EXPECT_EQ(client.lastCommand("shutdown"), "Tarnvel shutdown. Bye!\n");
  const ProcessResult result = program.finish(kFinishSeconds);
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  // Still a FIFO at the end: the screenshot neither replaced it with a picture nor removed it.
  EXPECT_TRUE(fs::is_fifo(fifo));
}

// One way to spoil a plug-in. make gets the path of the plug-in in the test's own tree and changes
// that file; problem is the reason expected in both the console answer and the error output.
struct PluginCase {
  const char* name;
  // It returns void because ASSERT macros need that; a failed one leaves make only, not the test
  // that called it.
  void (*make)(const std::string& path);
  const char* problem;
};

const PluginCase kPlugins[] = {
    {"FIFO",
     [](const std::string& p) {
       fs::remove(p);
       ASSERT_EQ(mkfifo(p.c_str(), 0600), 0);
     },
     "not a regular file"},
    {"cut in half",
     [](const std::string& p) {
       // Read before the name is removed, or there would be nothing left to halve. The half is
       // rounded down (1001 bytes leave 500), so the file begins like a real library and lacks
       // only its end.
       const std::string whole = ReadFileText(p);
       fs::remove(p);
       std::ofstream(p, std::ios::binary) << whole.substr(0, whole.size() / 2);
     },
     "cut short"},
    {"a text file", [](const std::string& p) { std::ofstream(p, std::ios::trunc) << "not a library\n"; },
     "not a 64-bit shared library"},
};

// The same fault is looked for twice: in the answer to plain while the program runs, and in the
// start's own message, read from the error output once the program has ended.
TEST(SpecialFilesE2E, APluginThatIsNoWholeLibraryIsLeftOutAtStartAndByPlain) {
  for (const PluginCase& c : kPlugins) {
    SCOPED_TRACE(c.name);
    RuntimeTree tree("tn-plugin", true);
    const std::string plugin = tree.path("plugins/plugin_plain.so");
    c.make(plugin);
    // The name world stands for data/maps/world.map in the tree, so the program starts with a map
    // that exists.
    fs::copy_file(PristineDefaultMap(), tree.path("data/maps/world.map"));
    RunningProgram program("world", {.executable = tree.executable()});
    ConsoleClient client(program.port());
    ASSERT_TRUE(client.connected()) << program.output();
    const std::string plain = client.command("plain");
    EXPECT_TRUE(plain.starts_with("Plain: cannot load the plug-in 'plugins/plugin_plain.so': " + std::string(c.problem)))
        << plain;
    EXPECT_EQ(client.lastCommand("shutdown"), "Tarnvel shutdown. Bye!\n");
    const ProcessResult result = program.finish(kFinishSeconds);
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_NE(result.err.find("Plugin 'plugins/plugin_plain.so' not loaded: " + std::string(c.problem)),
              std::string::npos)
        << result.err;
  }
}

// Each round has a tree of its own, so one data file at a time is a FIFO and the others stay as
// they were.
TEST(SpecialFilesE2E, AFifoInPlaceOfADataFileDoesNotHoldTheStart) {
  for (const char* data : {"data/VeraMono.ttf", "data/tiles.png", "data/background.png", "data/keyclick.ogg",
                           "data/splash_loop.ogg"}) {
    SCOPED_TRACE(data);
    RuntimeTree tree("tn-fifo-data");
    const std::string fifo = tree.path(data);
    // mkfifo fails when the name is already taken, so the real file has to go first.
    fs::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::copy_file(PristineDefaultMap(), tree.path("data/maps/world.map"));
    RunningProgram program("world", {.executable = tree.executable()});
    ConsoleClient client(program.port());
    // A start stuck on opening the FIFO would not get as far as answering on the console.
    ASSERT_TRUE(client.connected()) << program.output();
    EXPECT_EQ(client.command("test"), "64/32\n");
    EXPECT_EQ(client.lastCommand("shutdown"), "Tarnvel shutdown. Bye!\n");
    const ProcessResult result = program.finish(kFinishSeconds);
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_TRUE(fs::is_fifo(fifo));
  }
}

// By default SIGTERM kills a process with no chance to save. The test expects exit status 0 and a
// newly written map instead, though the signal comes early in the start and the font is a FIFO.
TEST(SpecialFilesE2E, ATerminationSignalDuringTheStartEndsItWithTheExitSave) {
  RuntimeTree tree("tn-start-signal");
  const std::string font = tree.path("data/VeraMono.ttf");
  fs::remove(font);
  ASSERT_EQ(mkfifo(font.c_str(), 0600), 0);
  const std::string map = tree.path("data/maps/world.map");
  fs::copy_file(PristineDefaultMap(), map);
  const utimbuf longAgo{1577836800, 1577836800};  // 2020-01-01
  // A fresh copy carries the present time, and st_mtime counts whole seconds: a save within the
  // same second would look like no save. The old time makes any write show.
  ASSERT_EQ(utime(map.c_str(), &longAgo), 0);
  ChildProcess program(tree.executable(), {"--window-size", "1024x768", "--load", "world"},
                       {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}, {"TN_PORT", std::to_string(FreePort())}});
  // The banner is the program's first line: the start has begun, the window and the map are still to come.
  const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(kFinishSeconds);
  // The short sleep lets the signal follow the banner closely, while much of the start is still
  // ahead. The deadline ends the wait even if no banner comes.
  while (program.err().find(", build ") == std::string::npos && std::chrono::steady_clock::now() < patience)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(program.sendSignal(SIGTERM)) << program.out() << program.err();
  const ProcessResult result = program.finish(kFinishSeconds);
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  struct stat saved{};
  ASSERT_EQ(stat(map.c_str(), &saved), 0);
  // The copy was set back to 2020, so a later time means the file was written after that.
  EXPECT_GT(saved.st_mtime, longAgo.modtime);
}

}  // namespace
}  // namespace tn::test
