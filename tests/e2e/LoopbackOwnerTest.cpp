// Over loopback only the user who runs the program drives its console: another local user's client is
// refused with one line before any of its lines runs, and the world, the map file and the program stay.
#include <gtest/gtest.h>

#include <string>

#include "ConsoleClient.h"
#include "FileText.h"
#include "MapFolder.h"
#include "RunningProgram.h"
#include "app/ForeignUserClient.h"

namespace tn::test {
namespace {

TEST(LoopbackOwnerE2E, AnotherUsersClientIsRefusedAndChangesNothing) {
  if (!CanRunAsAnotherUser()) GTEST_SKIP() << "needs root and the user nobody";
  MapFolder folder("tn-owner");
  RunningProgram program(folder.map(), {.workingDir = folder.dir()});
  ConsoleClient owner(program.port());
  ASSERT_TRUE(owner.connected()) << program.output();
  ASSERT_EQ(owner.command("set field 0 3 3 23"), "Setting tile 23 on layer 0 of position 3:3\n");
  ASSERT_EQ(owner.command("save"), "'" + folder.map() + "' saved\n");
  const std::string cell = owner.command("info 24 24");
  ASSERT_EQ(cell.rfind("Zelle: fest (Tile)\n", 0), 0u) << cell;
  const std::string saved = ReadFileText(folder.map());

  const auto received = ExchangeAsNobody(program.port(), "clear all\nsave\nshutdown\n");
  ASSERT_TRUE(received.has_value());
  EXPECT_EQ(*received, "Only the user who runs tarnvel may use its console. Bye!\n");

  EXPECT_EQ(owner.command("info 24 24").rfind("Zelle: fest (Tile)\n", 0), 0u) << "the tiles were not cleared";
  EXPECT_EQ(ReadFileText(folder.map()), saved) << "nothing was saved";
  EXPECT_EQ(owner.command("test"), "64/32\n") << "the program runs on";
  EXPECT_NE(program.output().find("refused a loopback client of user "), std::string::npos) << program.output();
  EXPECT_EQ(owner.lastCommand("shutdown"), "Tarnvel shutdown. Bye!\n");
  EXPECT_EQ(program.finish(kFinishSeconds).status, 0);
}

}  // namespace
}  // namespace tn::test
