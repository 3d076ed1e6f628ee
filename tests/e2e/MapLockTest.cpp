// Two running programs and one map: the program that holds a map keeps it; a second start on it or a
// load of it in another program is refused with the reason, and nothing saves over the holder's map.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ConsoleClient.h"
#include "FileText.h"
#include "MapFolder.h"
#include "RunningProgram.h"

namespace {

constexpr const char* kInUse = "it is in use by another running Tarnvel";

class MapLockE2E : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(std::filesystem::is_regular_file(map_)); }

  tn::test::MapFolder folder_{"tn-lock"};
  std::string map_ = folder_.map();
};

TEST_F(MapLockE2E, ASecondStartOnAHeldMapGetsNoMapToSave) {
  tn::test::RunningProgram holder(map_, {.workingDir = folder_.dir()});
  tn::test::ConsoleClient holderClient(holder.port());
  ASSERT_EQ(holderClient.command("test"), "64/32\n") << holder.output();

  tn::test::RunningProgram second(map_, {.workingDir = folder_.dir()});
  tn::test::ConsoleClient secondClient(second.port());
  ASSERT_EQ(secondClient.command("test"), "64/32\n") << second.output();
  EXPECT_NE(second.output().find("Map '" + map_ + "' not loaded: " + kInUse + "\n"), std::string::npos)
      << second.output();
  const std::string held = tn::test::ReadFileText(map_);
  EXPECT_EQ(secondClient.command("save"),
            "Can't save '" + map_ + "': it was not read whole (" + kInUse + "), save under another name\n");
  EXPECT_EQ(secondClient.command("load"), "Can't load '" + map_ + "': " + kInUse + "\n");
  EXPECT_EQ(secondClient.lastCommand("shutdown"),
            "Tarnvel shutdown, the map '" + map_ + "' is not saved: " + kInUse + ". Bye!\n");
  const tn::test::ProcessResult secondEnd = second.finish(tn::test::kFinishSeconds);
  EXPECT_EQ(secondEnd.status, 0) << secondEnd.out << secondEnd.err;
  EXPECT_NE(secondEnd.out.find("Not saving '" + map_ + "' on exit: " + kInUse + "\n"), std::string::npos)
      << secondEnd.out;
  EXPECT_EQ(tn::test::ReadFileText(map_), held);

  // The holder saves its own map as always.
  EXPECT_EQ(holderClient.command("save"), "'" + map_ + "' saved\n");
  holderClient.lastCommand("shutdown");
  const tn::test::ProcessResult holderEnd = holder.finish(tn::test::kFinishSeconds);
  EXPECT_EQ(holderEnd.status, 0) << holderEnd.out << holderEnd.err;
  EXPECT_NE(tn::test::ReadFileText(map_), held);
}

TEST_F(MapLockE2E, ALoadOfAMapAnotherProgramHoldsIsRefusedUntilItLetsGo) {
  const std::string other = folder_.path("other.map");
  std::filesystem::copy_file(map_, other);
  const std::string moved = folder_.path("moved.map");

  tn::test::RunningProgram holder(map_, {.workingDir = folder_.dir()});
  tn::test::ConsoleClient holderClient(holder.port());
  ASSERT_EQ(holderClient.command("test"), "64/32\n") << holder.output();
  tn::test::RunningProgram loader(other, {.workingDir = folder_.dir()});
  tn::test::ConsoleClient loaderClient(loader.port());
  ASSERT_EQ(loaderClient.command("test"), "64/32\n") << loader.output();

  EXPECT_EQ(loaderClient.command("load " + map_), "Can't load '" + map_ + "': " + kInUse + "\n");
  // The loader stays on its own map, and saves it.
  EXPECT_EQ(loaderClient.command("save"), "'" + other + "' saved\n");

  // The holder's ordinary use of its map: reload, save, and a save under a new name, which moves the lock.
  EXPECT_EQ(holderClient.command("reload"), "'" + map_ + "' reloaded\n");
  EXPECT_EQ(holderClient.command("save"), "'" + map_ + "' saved\n");
  EXPECT_EQ(holderClient.command("save " + moved), "'" + moved + "' saved\n");
  EXPECT_EQ(loaderClient.command("load " + moved), "Can't load '" + moved + "': " + kInUse + "\n");
  EXPECT_EQ(loaderClient.command("save " + moved), "Can't save '" + moved + "': " + kInUse + "\n");
  EXPECT_EQ(loaderClient.command("load " + map_), "'" + map_ + "' loaded\n");
  EXPECT_EQ(holderClient.command("load " + map_), "Can't load '" + map_ + "': " + kInUse + "\n");

  // A program that ended lets go of its map.
  holderClient.lastCommand("shutdown");
  EXPECT_EQ(holder.finish(tn::test::kFinishSeconds).status, 0);
  EXPECT_EQ(loaderClient.command("load " + moved), "'" + moved + "' loaded\n");
  loaderClient.lastCommand("shutdown");
  const tn::test::ProcessResult loaderEnd = loader.finish(tn::test::kFinishSeconds);
  EXPECT_EQ(loaderEnd.status, 0) << loaderEnd.out << loaderEnd.err;
}

}  // namespace
