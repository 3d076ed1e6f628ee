// The water sound in the running engine: each frame hands it the view in cells while sound is available, and a
// missing effect file switches sound off with the console's report.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <atomic>
#include <filesystem>

#include "app/EngineFixture.h"
#include "SoundFakes.h"
#include "console/CmdParser.h"
#include "console/CommandQueue.h"
#include "ui/paint/MapScene.h"

namespace fs = std::filesystem;

namespace tn::test {
namespace {

class SoundInFrame : public RunningEngine {
 protected:
  void SetUp() override {
    g_ca = &simulation_;  // the engine made by SetUp works through it
    RunningEngine::SetUp();
    engine_->sound.ambient.mixer = &mixer_;
  }
  void TearDown() override {
    g_ca = &g_simulation;
    RunningEngine::TearDown();
  }
  RecordingMixer mixer_;
  EmitterSimulation simulation_;
  std::atomic<int32_t> running_{1};
};

TEST_F(SoundInFrame, EachFrameListensToTheViewInCells) {
  ASSERT_TRUE(engine_->sound.available);
  ASSERT_TRUE(engine_->sound.ambient.active);
  // The view from the map origin: g_drawWidth / 2 cells wide, so its right edge pans fully right.
  g_mapScene.viewX = 64;
  g_mapScene.viewY = 32;
  const int x0 = 32, right = x0 + g_drawWidth / 2, middleRow = 16 + g_drawHeight / 4;
  simulation_.next = {Stream(right, middleRow, 5.0f), Stream(x0 - g_drawWidth / 4 - 1, middleRow, 5.0f)};
  mixer_.now = 10000;
  EXPECT_FALSE(engine_->frame(running_));
  EXPECT_EQ(simulation_.takes, 1);
  EXPECT_EQ(engine_->sound.ambient.lastUpdate, 10000u);
  // Only the emitter at the right edge is heard: the other lies more than half a view to the left.
  EXPECT_DOUBLE_EQ(engine_->sound.ambient.pan, 1.0 - std::exp(-0.25 / 0.4));
  EXPECT_TRUE(engine_->sound.ambient.loopPlaying);

  engine_->sound.available = false;
  EXPECT_FALSE(engine_->frame(running_));
  EXPECT_EQ(simulation_.takes, 1);
}

TEST(SoundSetUp, AMissingEffectFileSwitchesSoundOffAndTheConsoleSaysSo) {
  ScopedEnv video("SDL_VIDEODRIVER", "dummy");
  ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
  TempFolder copy("tn-sound");
  fs::copy(fs::path(RuntimeDir()) / "data", fs::path(copy.path()) / "data", fs::copy_options::recursive);
  fs::remove(fs::path(copy.path()) / "data/keyclick.ogg");
  {
    ScopedDirectory inside(copy.path());
    auto engine = std::make_unique<TarnvelEngine>();
    g_engine = engine.get();
    g_commandHost = &engine->commandHost;
    engine->init(640, 480, nullptr, 0);
    EXPECT_FALSE(engine->sound.available);
    CmdParser parser(false);
    ExecuteCommand(parser, "sound");
    EXPECT_EQ(parser.console().output(), "Water sound: on, volume 100%, loop 0.00, 0 drops played (no audio device)\n");
    engine.reset();
    g_commandHost = &NoWindowCommandHost();
    g_engine = nullptr;
    CloseMediaSystems();
  }
}

}  // namespace
}  // namespace tn::test
