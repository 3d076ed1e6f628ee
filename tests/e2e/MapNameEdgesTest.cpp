// Map names at the edges, end to end: the longest names a folder allows save by command and on exit.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>

#include "ConsoleClient.h"
#include "MapFolder.h"
#include "RunningProgram.h"
#include "world/map/Map.h"
#include "world/map/TileKind.h"

namespace fs = std::filesystem;

namespace tn::test {
namespace {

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

}  // namespace
}  // namespace tn::test
