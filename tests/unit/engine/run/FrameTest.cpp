// Frames of the main loop: one event a frame, stale motion dropped, seeds cleared, the snapshot placed.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "EngineFixture.h"
#include "world/core/WaterCA.h"
#include "ui/RenderSnapshot.h"
#include "util/Canvas.h"
#include "world/map/TileKind.h"

namespace {
class Frames : public tn::test::RunningEngine {
 protected:
  void SetUp() override {
    RunningEngine::SetUp();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void push(uint32_t type, SDL_Keycode sym = SDLK_UNKNOWN) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = sym;
    SDL_PushEvent(&event);
  }
  int queued(uint32_t type) { return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, type, type); }
  std::atomic<int32_t> running_{1};
};

TEST_F(Frames, EachFrameHandlesOneEventAndDropsTheQueuedMotion) {
  push(SDL_KEYDOWN, SDLK_PAGEUP);
  push(SDL_MOUSEMOTION);
  push(SDL_KEYUP, SDLK_PAGEUP);
  push(SDL_MOUSEMOTION);
  push(SDL_KEYDOWN, SDLK_PAGEUP);
  push(SDL_KEYDOWN, SDLK_PAGEUP);
  push(SDL_KEYDOWN, SDLK_PAGEUP);
  EXPECT_FALSE(engine_->frame(running_));
  EXPECT_EQ(engine_->loop.fps, 61);
  EXPECT_EQ(queued(SDL_MOUSEMOTION), 0);
  EXPECT_FALSE(engine_->frame(running_));  // the key-up uses its frame
  EXPECT_EQ(engine_->loop.fps, 61);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(engine_->frame(running_));
  EXPECT_EQ(engine_->loop.fps, 64);
  EXPECT_EQ(queued(SDL_KEYDOWN), 0);
}

TEST_F(Frames, AClearedRunningFlagOrAnEndingCommandEndsTheLoopAfterTheFrame) {
  running_ = 0;
  EXPECT_TRUE(engine_->frame(running_));
  running_ = 1;
  EXPECT_FALSE(engine_->frame(running_));
  push(SDL_KEYDOWN, SDLK_ESCAPE);
  EXPECT_TRUE(engine_->frame(running_));
}

TEST_F(Frames, SeedTilesTheSimulationUsedUpAreCleared) {
  g_world->putTile(5, 6, TileSeedConifer, 0);
  g_world->putTile(5, 6, TileStone, 1);
  g_world->putTile(5, 6, TileSeed, 2);
  g_world->putTile(7, 6, TileSeedFlower, 0);
  {
    std::lock_guard lock(g_waterCA.plants.eventMutex);
    g_waterCA.plants.eventQueue = {{5, 6}, {600, 6}};
  }
  engine_->frame(running_);
  EXPECT_EQ(g_world->tileAt(5, 6, 0), 0);
  EXPECT_EQ(g_world->tileAt(5, 6, 1), TileStone);
  EXPECT_EQ(g_world->tileAt(5, 6, 2), 0);
  EXPECT_EQ(g_world->tileAt(7, 6, 0), TileSeedFlower);
  EXPECT_TRUE(engine_->loop.seedTileEvents.empty());
}

TEST_F(Frames, TheSnapshotStaysAlignedWithTheWorldWhileTheViewScrolls) {
  Canvas* back = g_renderSnapshot.back;
  ASSERT_NE(back, nullptr);
  back->width = 8;
  back->height = 4;
  std::fill_n(back->pixels, 32, 0xFF0000FFu);
  PublishSnapshot(100, 50);
  g_world->viewX = 96;
  g_world->viewY = 50;
  engine_->drawWorld();
  EXPECT_FALSE(g_renderSnapshot.ready);
  EXPECT_EQ(engine_->snapshotRect.x, 100);
  EXPECT_EQ(engine_->snapshotRect.w, 8);
  std::vector<uint32_t> pixels = worldPixels(16, 8);
  EXPECT_EQ(pixels[3], 0x93BBECFFu);  // sky left of the frame
  EXPECT_EQ(pixels[4], 0xFF0000FFu);
  EXPECT_EQ(pixels[3 * 16 + 11], 0xFF0000FFu);
  EXPECT_EQ(pixels[3 * 16 + 12], 0x93BBECFFu);
  EXPECT_EQ(pixels[4 * 16 + 4], 0x93BBECFFu);

  // Without a new frame the old one moves with the next scroll.
  g_world->viewX = 98;
  engine_->drawWorld();
  pixels = worldPixels(16, 8);
  EXPECT_EQ(pixels[1], 0x93BBECFFu);
  EXPECT_EQ(pixels[2], 0xFF0000FFu);
}

TEST_F(Frames, APendingScreenshotIsWrittenAfterTheWorldIsDrawn) {
  const std::string dir = tn::test::MakeTempDir("tn-shot");
  engine_->screenshotPath = dir + "/picture.png";
  engine_->frame(running_);
  EXPECT_TRUE(engine_->screenshotPath.empty());
  EXPECT_EQ(engine_->messageLabel->text(), "Screenshot: " + dir + "/picture.png\n");
  SDL_Surface* picture = IMG_Load((dir + "/picture.png").c_str());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->w, 1024);
  EXPECT_EQ(picture->h, 768);
  SDL_FreeSurface(picture);

  engine_->screenshotPath = dir + "/no/such/folder.png";
  engine_->frame(running_);
  EXPECT_EQ(engine_->messageLabel->text(), "Screenshot failed: " + dir + "/no/such/folder.png\n");
  EXPECT_TRUE(engine_->screenshotPath.empty());
  std::filesystem::remove_all(dir);
}

TEST_F(Frames, ACreatedBufferPairHasNoFrameReady) {
  PublishSnapshot(0, 0);
  EXPECT_TRUE(g_renderSnapshot.ready);
  ASSERT_TRUE(engine_->createScreenBuffers());
  EXPECT_FALSE(g_renderSnapshot.ready);
  EXPECT_EQ(g_renderSnapshot.back->width, 0u);
  EXPECT_EQ(g_renderSnapshot.front->width, 0u);
  EXPECT_EQ(engine_->snapshotRect.w, 0);
}
}  // namespace
