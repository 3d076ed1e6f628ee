// The scene hand-over between the simulation and the drawing thread: the scene being built is never the
// published or the drawn one, the drawing side sees a scene only once it adopts it, and the scenes are
// built again in place.
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "util/ScenePublisher.h"

namespace {

struct Scene {
  std::vector<int> items;
};

}  // namespace

TEST(ScenePublisher, TheDrawingSideSeesNothingBeforeItAdoptsAndThenOnlyWhatItAdopted) {
  tn::ScenePublisher<Scene> scenes;
  EXPECT_EQ(scenes.drawn(), nullptr);
  EXPECT_EQ(scenes.published(), nullptr);
  scenes.draft().items = {1};
  scenes.publish();
  EXPECT_EQ(scenes.drawn(), nullptr);
  ASSERT_NE(scenes.published(), nullptr);
  scenes.adopt();
  ASSERT_NE(scenes.drawn(), nullptr);
  EXPECT_EQ(scenes.drawn()->items, std::vector<int>{1});
  scenes.draft().items = {2};
  scenes.publish();
  EXPECT_EQ(scenes.drawn()->items, std::vector<int>{1});
  EXPECT_EQ(scenes.published()->items, std::vector<int>{2});
}

// Every order of builds and adoptions: the draft is neither of the scenes the two sides hold.
TEST(ScenePublisher, TheDraftIsNeverThePublishedOrTheDrawnScene) {
  for (unsigned pattern = 0; pattern < 256; ++pattern) {
    tn::ScenePublisher<Scene> scenes;
    for (int step = 0; step < 8; ++step) {
      Scene& draft = scenes.draft();
      EXPECT_NE(&draft, scenes.published());
      EXPECT_NE(&draft, scenes.drawn());
      draft.items.assign(1, step);
      scenes.publish();
      if ((pattern >> step) & 1u) scenes.adopt();
      ASSERT_EQ(scenes.published()->items, std::vector<int>{step});
    }
  }
}

TEST(ScenePublisher, ScenesAreBuiltAgainInTheirOldStorage) {
  tn::ScenePublisher<Scene> scenes;
  std::set<const int*> storage;
  for (int build = 0; build < 30; ++build) {
    Scene& draft = scenes.draft();
    draft.items.clear();
    draft.items.resize(100, build);
    storage.insert(draft.items.data());
    scenes.publish();
    if (build % 4 == 0) scenes.adopt();
  }
  EXPECT_EQ(storage.size(), 3u);
}

// The drawing thread reads the scene it adopted while the simulation builds and publishes others.
TEST(ScenePublisher, ADrawnSceneStaysWholeWhileOthersAreBuilt) {
  tn::ScenePublisher<Scene> scenes;
  scenes.draft().items.assign(64, 0);
  scenes.publish();
  std::thread drawing([&scenes] {
    for (int frame = 0; frame < 2000; ++frame) {
      scenes.adopt();
      const Scene* drawn = scenes.drawn();
      const int first = drawn->items.front();
      for (int item : drawn->items) ASSERT_EQ(item, first);
    }
  });
  for (int build = 1; build < 20000; ++build) {
    Scene& draft = scenes.draft();
    draft.items.assign(64, build);
    scenes.publish();
  }
  drawing.join();
}
