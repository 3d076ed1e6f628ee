// The map file lock: one holder per file, the holder's own reload and save keep it, a save moves it to
// the written file, and a refused load or save leaves every file as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "world/map/Map.h"
#include "world/map/MapFileLock.h"

namespace {

TEST(MapFileLock, OneHolderPerFileUntilItLetsGo) {
  tn::test::TempFolder folder("tn-maplock");
  const std::string path = folder.path() + "/a.map";
  MapFileLock first, second;
  EXPECT_EQ(first.claim(path), MapFileLock::Claim::NoFile);
  EXPECT_FALSE(first.held());
  std::vector<uint8_t> none;
  auto map = std::make_unique<Map>();
  ASSERT_TRUE(map->save(path, none));
  EXPECT_EQ(first.claim(path), MapFileLock::Claim::Taken);
  EXPECT_EQ(first.claim(path), MapFileLock::Claim::Taken);  // the holder asks again
  EXPECT_TRUE(first.holds(path));
  EXPECT_EQ(second.claim(path), MapFileLock::Claim::HeldElsewhere);
  EXPECT_FALSE(second.held());
  first.release();
  EXPECT_EQ(second.claim(path), MapFileLock::Claim::Taken);
  EXPECT_EQ(first.claim(folder.path()), MapFileLock::Claim::NoFile);  // a folder is no map to hold
}

TEST(MapFileLock, TheProgramsMapKeepsItsLockThroughReloadAndSaveAndMovesItWithSaveAs) {
  tn::test::TempFolder folder("tn-maplock");
  const std::string path = folder.path() + "/a.map";
  const std::string other = folder.path() + "/b.map";
  const std::vector<uint8_t> none;
  auto map = std::make_unique<Map>();
  map->lockFiles = true;
  ASSERT_TRUE(map->save(path, none));
  EXPECT_TRUE(map->fileLock.holds(path));
  EXPECT_EQ(map->load(path).status, MapFileStatus::Read);
  EXPECT_TRUE(map->save(path, none));
  EXPECT_TRUE(map->fileLock.holds(path));  // the renamed file is the held one

  MapFileLock elsewhere;
  EXPECT_EQ(elsewhere.claim(path), MapFileLock::Claim::HeldElsewhere);
  ASSERT_TRUE(map->save(other, none));
  EXPECT_TRUE(map->fileLock.holds(other));
  EXPECT_EQ(elsewhere.claim(path), MapFileLock::Claim::Taken);

  // Another holder's file is neither loaded nor saved over, and the map stays on its own file.
  auto second = std::make_unique<Map>();
  second->lockFiles = true;
  const MapFileRead refused = second->load(path);
  EXPECT_EQ(refused.status, MapFileStatus::Refused);
  EXPECT_EQ(refused.problem, kMapInUseReason);
  const MapFileWrite refusedSave = map->save(path, none);
  EXPECT_FALSE(refusedSave);
  EXPECT_EQ(refusedSave.problem, kMapInUseReason);
  EXPECT_EQ(map->currentPath, other);
  EXPECT_TRUE(map->fileLock.holds(other));
}

}  // namespace
