// Map names at the edges, end to end: the longest names a folder allows save by command and on exit, a
// longer one is named once as unusable and its end fails, names with control characters make one log
// line each, escaped, and the shutdown's reply keeps them on its line.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>

#include "ConsoleClient.h"
#include "FileText.h"
#include "MapFolder.h"
#include "RunningProgram.h"
#include "world/map/Map.h"
#include "world/map/TileKind.h"

namespace fs = std::filesystem;

namespace tn::test {
namespace {

// The bytes below 0x20 other than the newline, and DEL, that text holds.
std::string RawControlBytes(const std::string& text) {
  std::string found;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == '\x7f') found += c;
  return found;
}

std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

int TileIn(const std::string& path, int x, int y) {
  auto map = std::make_unique<Map>();
  return map->load(path).status == MapFileStatus::Read ? map->tileAt(x, y, 0) : -1;
}

TEST(MapNameEdgesE2E, AMapWithTheLongestNameSavesByCommandAndOnExit) {
  for (const std::size_t length : {250u, 255u}) {
    SCOPED_TRACE(length);
    MapFolder folder("tn-longname");
    const std::string map = folder.path(std::string(length - 4, 'm') + ".map");
    fs::rename(folder.map(), map);
    RunningProgram program(map, {.workingDir = folder.dir()});
    ConsoleClient client(program.port());
    ASSERT_TRUE(client.connected()) << program.output();
    EXPECT_EQ(client.command("set field 0 5 5 23"), "Setting tile 23 on layer 0 of position 5:5\n");
    EXPECT_EQ(client.command("save"), "'" + map + "' saved\n");
    EXPECT_EQ(TileIn(map, 5, 5), TileStone);
    EXPECT_EQ(client.command("set field 0 6 5 23"), "Setting tile 23 on layer 0 of position 6:5\n");
    ASSERT_TRUE(program.sendSignal(SIGTERM));
    const ProcessResult result = program.finish(kFinishSeconds);
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out.find("error"), std::string::npos) << result.out;
    EXPECT_EQ(TileIn(map, 6, 5), TileStone);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.dir()), fs::directory_iterator()), 1);
  }
}

// A name the file system refuses (260 bytes) is no new map: the start says once that it cannot be used,
// and the end, which cannot keep the world anywhere, ends as a failed save does; by a signal or by shutdown.
TEST(MapNameEdgesE2E, ANameTooLongForTheFolderIsNamedOnceAndItsEndFails) {
  for (const bool bySignal : {true, false}) {
    SCOPED_TRACE(bySignal ? "signal" : "shutdown");
    MapFolder folder("tn-toolong");
    const std::string before = ReadFileText(folder.map());
    const std::string map = folder.path(std::string(256, 'm') + ".map");
    RunningProgram program(map, {.workingDir = folder.dir()});
    ConsoleClient client(program.port());
    ASSERT_TRUE(client.connected()) << program.output();
    EXPECT_EQ(client.command("set field 0 5 5 23"), "Setting tile 23 on layer 0 of position 5:5\n");
    EXPECT_EQ(client.command("save"),
              "Can't save '" + map + "': it was not read whole (File name too long), save under another name\n");
    if (bySignal) {
      ASSERT_TRUE(program.sendSignal(SIGTERM));
    } else {
      EXPECT_EQ(client.lastCommand("shutdown"),
                "Tarnvel shutdown, the map '" + map + "' is not saved: File name too long. Bye!\n");
    }
    const ProcessResult result = program.finish(kFinishSeconds);
    EXPECT_EQ(result.status, 1) << result.out << result.err;
    const std::string log = result.out + result.err;
    EXPECT_EQ(CountOf(log, " load error: Map '" + map + "' not loaded: File name too long\n"), 1u) << log;
    EXPECT_EQ(CountOf(log, "did not exist"), 0u) << log;
    EXPECT_EQ(CountOf(log, "Not saving '" + map + "' on exit: File name too long\n"), 1u) << log;
    // Nothing written anywhere, the folder's own map untouched.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.dir()), fs::directory_iterator()), 1);
    EXPECT_EQ(ReadFileText(folder.map()), before);
  }
}

struct ControlRow {
  const char* what;
  char byte;
  const char* escaped;
  bool overTcp;  // the console ends a line at LF and drops CR: those come only through --load
};

TEST(MapNameEdgesE2E, ANameWithAControlCharacterMakesOneEscapedLogLine) {
  const ControlRow rows[] = {
      {"LF", '\n', "\\x0a", false}, {"CR", '\r', "\\x0d", false}, {"ESC", '\x1b', "\\x1b", true}, {"BEL", '\a', "\\x07", true}};
  for (const ControlRow& row : rows) {
    SCOPED_TRACE(row.what);
    MapFolder folder("tn-ctlname");
    const std::string missing = folder.path("new" + std::string(1, row.byte) + "world.map");
    const std::string shownMissing = folder.path(std::string("new") + row.escaped + "world.map");
    RunningProgram program(missing, {.environment = {{"TN_TCP_FILES", "any"}}, .workingDir = folder.dir()});
    ConsoleClient client(program.port());
    ASSERT_TRUE(client.connected()) << program.output();
    const std::string foreign = folder.write("x" + std::string(1, row.byte) + "[31m.map", "not a map\n");
    const std::string shownForeign = folder.path(std::string("x") + row.escaped + "[31m.map");
    if (row.overTcp) {
      EXPECT_EQ(client.command("load " + foreign),
                "Can't load '" + shownForeign + "': not a map file (no map header)\n");
    }
    EXPECT_EQ(client.lastCommand("shutdown"), "Tarnvel shutdown. Bye!\n");
    const ProcessResult result = program.finish(kFinishSeconds);
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    const std::string log = result.out + result.err;
    EXPECT_EQ(RawControlBytes(log), "") << log;
    // The map's own log line and the start's notice, each whole on one line.
    EXPECT_EQ(CountOf(log, " load info: Map '" + shownMissing + "' not found, starting with an empty map\n"), 1u) << log;
    EXPECT_EQ(CountOf(log, std::string("new") + row.escaped + "world.map' did not exist: started a new empty map\n"), 1u)
        << log;
    EXPECT_EQ(CountOf(log, "world.map"), 2u) << log;
    if (row.overTcp) {
      EXPECT_EQ(CountOf(log, " load error: Map '" + shownForeign + "' not loaded: not a map file (no map header)\n"), 1u)
          << log;
      EXPECT_EQ(CountOf(log, "[31m.map"), 1u) << log;
    }
  }
}

struct ByeRow {
  const char* what;
  bool foreign;  // the map is a text file, left alone; else the save at the end finds a folder there
  const char* reply;
  int status;
};

// The shutdown's reply shows the map's name as the map commands do: a newline in it stays escaped on
// the reply's one line, whether the map was left alone or its save failed.
TEST(MapNameEdgesE2E, TheShutdownReplyKeepsAMapNameOnItsLine) {
  const ByeRow rows[] = {
      {"left alone", true, "Tarnvel shutdown, the map '{map}' is not saved: not a map file (no map header). Bye!\n", 0},
      {"save failed", false, "Tarnvel shutdown, but the map '{map}' could not be saved: it is a folder. Bye!\n", 1},
  };
  for (const ByeRow& row : rows) {
    SCOPED_TRACE(row.what);
    MapFolder folder("tn-byename");
    const std::string map = folder.path("bye\nmap.map");
    if (row.foreign) folder.write("bye\nmap.map", "not a map\n");
    RunningProgram program(map, {.workingDir = folder.dir()});
    ConsoleClient client(program.port());
    ASSERT_TRUE(client.connected()) << program.output();
    if (!row.foreign) fs::create_directory(map);
    std::string reply = row.reply;
    reply.replace(reply.find("{map}"), 5, folder.path("bye\\x0amap.map"));
    EXPECT_EQ(client.lastCommand("shutdown"), reply);
    const ProcessResult result = program.finish(kFinishSeconds);
    EXPECT_EQ(result.status, row.status) << result.out << result.err;
  }
}

}  // namespace
}  // namespace tn::test
