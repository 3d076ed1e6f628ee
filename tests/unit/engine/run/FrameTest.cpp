// Frames of the main loop: one event a frame, stale motion dropped, seeds cleared, the snapshot placed.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "FileText.h"
#include "util/CorvanLog.h"

#include "app/EngineFixture.h"
#include "simulation/Simulation.h"
#include "ui/paint/RenderSnapshot.h"
#include "ui/paint/SnapshotParts.h"
#include "util/Canvas.h"
#include "world/map/TileKind.h"
#include "ui/paint/MapScene.h"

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
  g_simulation.plants.queueSeedTileUsed(5, 6);
  g_simulation.plants.queueSeedTileUsed(600, 6);
  engine_->frame(running_);
  EXPECT_EQ(g_world->tileAt(5, 6, 0), 0);
  EXPECT_EQ(g_world->tileAt(5, 6, 1), TileStone);
  EXPECT_EQ(g_world->tileAt(5, 6, 2), 0);
  EXPECT_EQ(g_world->tileAt(7, 6, 0), TileSeedFlower);
  EXPECT_TRUE(engine_->loop.seedTileEvents.empty());
}

// The refresh thread's frame of a view, filled with one colour, ready for the next upload.
void PublishFilledSnapshot(int originX, int originY, int width, int height, uint32_t colour) {
  Canvas* back = g_renderSnapshot.back;
  ASSERT_NE(back, nullptr);
  back->width = uint32_t(width);
  back->height = uint32_t(height);
  std::fill_n(back->pixels, size_t(width) * size_t(height), colour);
  PublishSnapshot(originX, originY);
}

// A frame painted for another origin or zoom would show the water shifted or cut off: only the one
// painted for the view is drawn.
TEST_F(Frames, OnlyTheSnapshotOfTheViewIsDrawn) {
  constexpr uint32_t kRed = 0xFF0000FFu, kSkyPixel = 0x93BBECFFu;
  g_mapScene.viewX = 96;
  g_mapScene.viewY = 50;
  PublishFilledSnapshot(100, 50, g_drawWidth, g_drawHeight, kRed);
  engine_->drawWorld();
  EXPECT_FALSE(g_renderSnapshot.ready);
  EXPECT_EQ(engine_->screen.snapshotRect.x, 100);
  std::vector<uint32_t> pixels = worldPixels(16, 8);
  EXPECT_EQ(pixels[3], kSkyPixel);
  EXPECT_EQ(pixels[4], kSkyPixel);

  PublishFilledSnapshot(96, 50, g_drawWidth, g_drawHeight, kRed);
  engine_->drawWorld();
  pixels = worldPixels(16, 8);
  EXPECT_EQ(pixels[0], kRed);
  EXPECT_EQ(pixels[7 * 16 + 15], kRed);

  // The next scroll leaves the old frame out until one for the new origin comes.
  g_mapScene.viewX = 98;
  engine_->drawWorld();
  EXPECT_EQ(worldPixels(16, 8)[0], kSkyPixel);

  // A frame of the same origin but another drawn size (another zoom) is not drawn either.
  PublishFilledSnapshot(98, 50, g_drawWidth - 2, g_drawHeight, kRed);
  engine_->drawWorld();
  EXPECT_EQ(worldPixels(16, 8)[0], kSkyPixel);
}

// A frame of faint colour without alpha everywhere and pixels of every kind of alpha sprinkled over it.
void PublishSprinkledSnapshot(int originX, int originY, uint32_t seed, bool drawWhole) {
  Canvas* back = g_renderSnapshot.back;
  ASSERT_NE(back, nullptr);
  back->width = uint32_t(g_drawWidth);
  back->height = uint32_t(g_drawHeight);
  const size_t count = size_t(g_drawWidth) * size_t(g_drawHeight);
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (size_t i = 0; i < count; ++i) back->pixels[i] = next() & 0xFFFFFF00u;
  const uint32_t alphas[] = {1, 64, 128, 200, 254, 255};
  for (int i = 0; i < 120; ++i) back->pixels[next() % count] = (next() & 0xFFFFFF00u) | alphas[i % 6];
  PublishSnapshot(originX, originY);
  if (drawWhole) g_renderSnapshot.frontParts = {{0, 0, g_drawWidth, g_drawHeight}};
}

// Only the parts of a frame that show are uploaded and blended: the world looks as it does with the
// whole frame blended, also where the texture still holds an earlier frame's pixels.
TEST_F(Frames, DrawingTheShownPartsGivesThePictureOfTheWholeFrame) {
  g_mapScene.viewX = 96;
  g_mapScene.viewY = 50;
  auto world = [&] { return worldPixels(g_drawWidth, g_drawHeight); };
  PublishFilledSnapshot(96, 50, g_drawWidth, g_drawHeight, 0u);
  engine_->drawWorld();
  const std::vector<uint32_t> withoutWater = world();

  PublishSprinkledSnapshot(96, 50, 7, true);
  engine_->drawWorld();
  PublishSprinkledSnapshot(96, 50, 11, false);
  engine_->drawWorld();
  const std::vector<uint32_t> parts = world();
  EXPECT_LT(g_renderSnapshot.frontParts.size() * kSnapshotPartSide * kSnapshotPartSide,
            size_t(g_drawWidth) * size_t(g_drawHeight) / 4);
  PublishSprinkledSnapshot(96, 50, 11, true);
  engine_->drawWorld();
  const std::vector<uint32_t> whole = world();
  EXPECT_NE(whole, withoutWater);
  EXPECT_TRUE(parts == whole);
}

// The canvas is uploaded again only when something drew on it, and a frame shows each change.
TEST_F(Frames, TheCanvasShowsEachChangeOverTheWorld) {
  constexpr uint32_t kRed = 0xFF0000FFu, kSkyPixel = 0x93BBECFFu;
  g_mapScene.viewX = 96;
  g_mapScene.viewY = 50;
  engine_->drawWorld();
  EXPECT_FALSE(engine_->screen.canvasInked);
  EXPECT_EQ(worldPixels(8, 1)[3], kSkyPixel);

  CanvasSetPixel(3, 0, kRed);
  engine_->drawWorld();
  EXPECT_TRUE(engine_->screen.canvasInked);
  std::vector<uint32_t> pixels = worldPixels(8, 1);
  EXPECT_EQ(pixels[3], kRed);
  EXPECT_EQ(pixels[2], kSkyPixel);
  const uint64_t uploaded = engine_->screen.canvasUploadedEdits;
  engine_->drawWorld();
  EXPECT_EQ(engine_->screen.canvasUploadedEdits, uploaded);
  EXPECT_EQ(worldPixels(8, 1)[3], kRed);

  CanvasSetPixel(3, 0, 0);  // transparent again
  engine_->drawWorld();
  EXPECT_FALSE(engine_->screen.canvasInked);
  EXPECT_EQ(worldPixels(8, 1)[3], kSkyPixel);
}

TEST_F(Frames, APendingScreenshotIsWrittenAfterTheWorldIsDrawn) {
  const std::string dir = tn::test::MakeTempDir("tn-shot");
  engine_->screenshot.path = dir + "/picture.png";
  engine_->frame(running_);
  EXPECT_TRUE(engine_->screenshot.path.empty());
  EXPECT_EQ(engine_->labels.message->text(), "Screenshot: " + dir + "/picture.png\n");
  SDL_Surface* picture = IMG_Load((dir + "/picture.png").c_str());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->w, 1024);
  EXPECT_EQ(picture->h, 768);
  SDL_FreeSurface(picture);

  engine_->screenshot.path = dir + "/no/such/folder.png";
  engine_->frame(running_);
  EXPECT_EQ(engine_->labels.message->text(), "Screenshot failed: " + dir + "/no/such/folder.png\n");
  EXPECT_TRUE(engine_->screenshot.path.empty());
  std::filesystem::remove_all(dir);
}

TEST_F(Frames, AScreenshotUnderTheLongestNamesIsWrittenAndLeavesNothingElse) {
  const std::string dir = tn::test::MakeTempDir("tn-shot-long");
  for (const std::size_t length : {250u, 255u}) {
    SCOPED_TRACE(length);
    const std::string path = dir + "/" + std::string(length - 4, 's') + ".png";
    engine_->screenshot.path = path;
    engine_->frame(running_);
    EXPECT_EQ(engine_->labels.message->text(), "Screenshot: " + path + "\n");
    SDL_Surface* picture = IMG_Load(path.c_str());
    ASSERT_NE(picture, nullptr) << SDL_GetError();
    EXPECT_EQ(picture->w, 1024);
    SDL_FreeSurface(picture);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    std::filesystem::remove(path);
  }
  std::filesystem::remove_all(dir);
}

TEST_F(Frames, AScreenshotThatCannotBeWrittenLogsItsFailureAtTheSaveScreenshotPosition) {
  const std::string dir = tn::test::MakeTempDir("tn-shot-full");
  std::FILE* log = std::tmpfile();
  CorvanSetLogFile(log);
  // Files may grow only to 1000 bytes now: the picture cannot be written whole, as on a full disk.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 1000;
  setrlimit(RLIMIT_FSIZE, &small);
  engine_->screenshot.path = dir + "/picture.png";
  engine_->frame(running_);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  CorvanSetLogFile(stdout);
  const std::string text = tn::test::ReadStreamText(log);
  std::fclose(log);
  EXPECT_EQ(engine_->labels.message->text(), "Screenshot failed: " + dir + "/picture.png\n");
  EXPECT_NE(text.find(" ../../src/TarnvelEngine:1557: saveScreenshot error: Screenshot " + dir + "/picture.png failed: "),
            std::string::npos)
      << text;
  EXPECT_FALSE(std::filesystem::exists(dir + "/picture.png"));
  std::filesystem::remove_all(dir);
}

TEST_F(Frames, AScreenshotGoesIntoTheFolderOpenedBeforeEvenWhenItsPathBecameALink) {
  const std::string dir = tn::test::MakeTempDir("tn-shot-folder");
  std::filesystem::create_directory(dir + "/shots");
  std::filesystem::create_directory(dir + "/elsewhere");
  engine_->screenshot.path = dir + "/shots/picture.png";
  engine_->screenshot.folder.emplace();
  ASSERT_TRUE(engine_->screenshot.folder->open(engine_->screenshot.path));
  // After the check the folder moves away and a link to another folder takes its name.
  std::filesystem::rename(dir + "/shots", dir + "/moved");
  std::filesystem::create_directory_symlink(dir + "/elsewhere", dir + "/shots");
  engine_->frame(running_);
  EXPECT_EQ(engine_->labels.message->text(), "Screenshot: " + dir + "/shots/picture.png\n");
  EXPECT_TRUE(std::filesystem::is_regular_file(dir + "/moved/picture.png"));
  EXPECT_TRUE(std::filesystem::is_empty(dir + "/elsewhere"));
  EXPECT_FALSE(engine_->screenshot.folder);

  // A link in the file's own place is not written through.
  std::filesystem::create_symlink(dir + "/elsewhere/target.png", dir + "/moved/link.png");
  engine_->screenshot.path = dir + "/moved/link.png";
  engine_->frame(running_);
  EXPECT_EQ(engine_->labels.message->text(), "Screenshot failed: " + dir + "/moved/link.png\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir + "/elsewhere"));
  std::filesystem::remove_all(dir);
}

TEST_F(Frames, ACreatedBufferPairHasNoFrameReady) {
  PublishSnapshot(0, 0);
  EXPECT_TRUE(g_renderSnapshot.ready);
  ASSERT_TRUE(engine_->createScreenBuffers());
  EXPECT_FALSE(g_renderSnapshot.ready);
  EXPECT_EQ(g_renderSnapshot.back->width, 0u);
  EXPECT_EQ(g_renderSnapshot.front->width, 0u);
  EXPECT_EQ(engine_->screen.snapshotRect.w, 0);
}
}  // namespace
