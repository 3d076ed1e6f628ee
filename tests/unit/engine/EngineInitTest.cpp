// The engine's start-up with the dummy video and audio drivers: window, map, tile set, sounds, buffers, teardown.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "world/map/Map.h"
#include "ScopedEnv.h"
#include "engine/TarnvelEngine.h"
#include "TestPaths.h"
#include "app/TexturePixels.h"
#include "WorkingDirectory.h"
#include "console/CmdParser.h"
#include "console/ConsoleBuffer.h"
#include "console/LuaHook.h"
#include "ui/paint/GroundPainter.h"
#include "util/Canvas.h"
#include "ui/paint/MapScene.h"

namespace fs = std::filesystem;

namespace {
// Starts the real engine against SDL's dummy drivers and inspects the globals and members it
// leaves behind. The fixture enters a data directory, sets the window size, builds the engine and
// runs init; its teardown undoes this in an order that keeps SDL alive until the engine is gone.
// Tests for missing data work on a temporary copy with some files removed, and this list remembers
// the copies so that teardown can delete them. The EngineStart tests at the end do without the
// fixture and clean up for themselves where they call init.
std::vector<fs::path> g_copies;

using tn::test::ScopedDirectory;

// A copy of the runtime data without the listed files; removed by the fixture.
std::string RuntimeCopyWithout(const std::vector<std::string>& missing) {
  fs::path dir = tn::test::MakeTempDir("tn-engine");
  // Recorded before the copying starts, so teardown removes the directory even if the copy throws
  // halfway.
  g_copies.push_back(dir);
  fs::copy(fs::path(tn::test::RuntimeDir()) / "data", dir / "data", fs::copy_options::recursive);
  // fs::remove reports nothing when a file does not exist, so the names must match the data folder
  // exactly or the test runs with complete data.
  for (const std::string& file : missing) fs::remove(dir / file);
  return dir.string();
}

// Gives the pixels row by row without padding. Rows begin pitch bytes apart, which can be more
// than the width times four, so the row start is computed in bytes before the cast. The surface
// must have 32-bit pixels.
std::vector<uint32_t> SurfacePixels(SDL_Surface* s) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x)
      pixels.push_back(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x]);
  return pixels;
}

class EngineInit : public ::testing::Test {
 protected:
  void start(const std::string& dir, int width = 640, int height = 480) {
    // Entered first, because the data is found by relative paths such as data/tiles.png, which
    // must resolve inside the chosen directory.
    directory_ = std::make_unique<ScopedDirectory>(dir);
    g_windowWidth = width;
    g_windowHeight = height;
    engine_ = std::make_unique<TarnvelEngine>();
    // The global only borrows the engine; engine_ owns it, and teardown clears both.
    g_engine = engine_.get();
    engine_->init(width, height, nullptr, 0);
  }
  void TearDown() override {
    // The engine goes before the media systems, since its textures and sounds have to be freed
    // while SDL is still running. The working directory is restored before the copies are deleted,
    // so the process does not stand in a directory that is being removed. A test may already have
    // reset engine_; a second reset does nothing.
    engine_.reset();
    g_engine = nullptr;
    CloseMediaSystems();
    directory_.reset();
    for (const fs::path& copy : g_copies) fs::remove_all(copy);
    g_copies.clear();
    // The globals outlive the test. The constructor test below expects labels placed for 1024 by
    // 768, so a size left over here could disturb it.
    g_windowWidth = 1024;
    g_windowHeight = 768;
  }
  // The null drivers, whatever the test runner passes on.
  tn::test::ScopedEnv video_{"SDL_VIDEODRIVER", "dummy"};
  tn::test::ScopedEnv audio_{"SDL_AUDIODRIVER", "dummy"};
  std::unique_ptr<ScopedDirectory> directory_;
  std::unique_ptr<TarnvelEngine> engine_;
};
}  // namespace

TEST_F(EngineInit, OpensTheWindowAndCreatesTheSharedObjects) {
  start(tn::test::RuntimeDir());
  ASSERT_NE(g_window, nullptr);
  ASSERT_NE(g_renderer, nullptr);
  EXPECT_STREQ(SDL_GetWindowTitle(g_window), "Tarnvel");
  int w = 0, h = 0;
  SDL_GetWindowSize(g_window, &w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  ASSERT_NE(g_world, nullptr);
  EXPECT_EQ(g_world->width, 512);
  EXPECT_EQ(g_world->height, 150);
  EXPECT_NE(g_cmdParser, nullptr);
  EXPECT_NE(g_luaHook, nullptr);
  ASSERT_NE(g_console, nullptr);
  EXPECT_TRUE(engine_->switches.showToolPreview);
  // The background keeps its own size of 1024 by 768 although the window is only 640 by 480.
  EXPECT_EQ(engine_->pictures.background.destination.w, 1024);
  EXPECT_EQ(engine_->pictures.background.destination.h, 768);

  // The on-screen console draws its scrollback into the console text label.
  g_console->print("hello %d", 7);
  EXPECT_NE(engine_->labels.consoleText->text().find("hello 7\n"), std::string::npos);
  EXPECT_NE(engine_->labels.consoleText->texture(), nullptr);

  engine_->updateWindowTitle();
  // The title gets its dash only from this update; right after init it is the plain name checked
  // above.
  EXPECT_STREQ(SDL_GetWindowTitle(g_window), "Tarnvel - ");
}

TEST_F(EngineInit, LoadsTheAtlasAndInstallsPicturesAndShapes) {
  start(tn::test::RuntimeDir());
  // The three counts must agree, because sizes, shapes and sprites are looked up by the same kind
  // number.
  ASSERT_EQ(engine_->pictures.tileSizes.size(), 42u);
  ASSERT_EQ(g_world->kindCount, 42);
  ASSERT_EQ(g_mapScene.tileSprites.size(), 42u);
  for (int kind = 0; kind < 42; ++kind) {
    EXPECT_NE(g_mapScene.tileSprites[kind].texture, nullptr) << kind;
    EXPECT_EQ(g_mapScene.tileSprites[kind].destination.w, engine_->pictures.tileSizes[kind].width);
  }
  // A full mask has 64 bits set, matching a tile of 8 by 8 cells. The sun's mask is empty, so it
  // fills none of them.
  EXPECT_EQ(g_world->kindMask(TileStone), ~0ull);
  EXPECT_EQ(g_world->kindMask(TileEarth), ~0ull);
  EXPECT_EQ(g_world->kindMask(TileSun), 0ull);
  // The cell layer follows the installed shapes.
  g_world->setTile(3, 4, TileStone, 0);
  // Tile (3, 4) starts at cell (24, 32), so this looks at cell (26, 37) inside it.
  EXPECT_EQ(g_world->cellKind[g_world->cellIndex(3 * 8 + 2, 4 * 8 + 5)], 1);

  for (int v = 0; v < MapScene::GroundVariants; ++v) {
    EXPECT_NE(g_mapScene.groundPictures[v].texture, nullptr);
    EXPECT_NE(g_mapScene.rimmedGroundPictures[v].texture, nullptr);
    EXPECT_EQ(g_mapScene.culvertBeamPictures[v].destination.h, 4);
    EXPECT_EQ(g_mapScene.grassBladePictures[v].destination.h, 4);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NE(g_mapScene.stonePictures[v][i].texture, nullptr);
      EXPECT_NE(g_mapScene.icePictures[v][i].texture, nullptr);
    }
    for (int e = 0; e < 4; ++e) EXPECT_EQ(g_mapScene.grassPictures[v][e].destination.w, 16);
  }

  // Earth in the atlas now shows variant 0 with grass down both sides.
  SDL_Surface* earth = PaintEarth(16, 16, 0);
  // The expected picture is painted again in memory and compared pixel by pixel with the texture
  // read back from the renderer. Both surfaces belong to the test and are freed below.
  SDL_Surface* grass = PaintGrassTopSurface(earth, 0, 3);
  EXPECT_EQ(tn::test::TexturePixels(g_renderer, g_mapScene.tileSprites[TileEarth].texture, 16, 16), SurfacePixels(grass));
  SDL_FreeSurface(grass);
  SDL_FreeSurface(earth);
}

TEST_F(EngineInit, SizesTheScreenBuffersFromTheWindow) {
  start(tn::test::RuntimeDir());
  // A buffer side is twice the window side plus two: 2 * (640 + 2) = 1284 and 2 * (480 + 2) = 964.
  // The drawn part is 640 + 3 = 643, rounded down to the even 642.
  EXPECT_EQ(g_bufferWidth, 1284);
  EXPECT_EQ(g_bufferHeight, 964);
  EXPECT_EQ(g_drawWidth, 642);  // zoom 1: the window plus 3, even
  EXPECT_EQ(g_drawHeight, 482);
  ASSERT_NE(g_canvas, nullptr);
  EXPECT_EQ(g_canvas->width, 642u);
  EXPECT_EQ(g_canvas->height, 482u);
  for (SDL_Texture* texture : {engine_->screen.worldTexture, engine_->screen.snapshotTexture, engine_->screen.canvasTexture}) {
    ASSERT_NE(texture, nullptr);
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 1284);
    EXPECT_EQ(h, 964);
  }
  // The buffers can be made again after the window globals change. Odd sides follow the same sum:
  // 2 * (1023 + 2) = 2050.
  for (auto [width, height, bufferWidth, bufferHeight] :
       {std::tuple{1024, 768, 2052, 1540}, std::tuple{1023, 767, 2050, 1538}}) {
    g_windowWidth = width;
    g_windowHeight = height;
    ASSERT_TRUE(engine_->createScreenBuffers());
    EXPECT_EQ(g_bufferWidth, bufferWidth);
    EXPECT_EQ(g_bufferHeight, bufferHeight);
  }
  EXPECT_EQ(g_drawWidth, 1026);  // 1023 + 3, even
}

TEST_F(EngineInit, OpensTheAudioDeviceAndLoadsTheSounds) {
  start(tn::test::RuntimeDir());
  EXPECT_TRUE(engine_->sound.available);
  EXPECT_NE(engine_->sound.click, nullptr);
  EXPECT_TRUE(engine_->sound.ambient.active);
  EXPECT_NE(engine_->sound.ambient.splashLoop, nullptr);
  EXPECT_EQ(engine_->sound.ambient.dripWater.size(), 3u);
  EXPECT_EQ(engine_->sound.ambient.dripGround.size(), 2u);
  // An argument of -1 changes nothing and returns the number of channels currently allocated.
  EXPECT_EQ(Mix_AllocateChannels(-1), 12);
}

TEST_F(EngineInit, AMissingEffectFileSwitchesSoundOffButKeepsTheClick) {
  start(RuntimeCopyWithout({"data/explosion.ogg", "data/drip_ground1.ogg"}));
  EXPECT_FALSE(engine_->sound.available);
  EXPECT_NE(engine_->sound.click, nullptr);
  // A list of drip sounds keeps what could be loaded, so one of its two entries remains.
  EXPECT_EQ(engine_->sound.ambient.dripGround.size(), 1u);
}

TEST_F(EngineInit, NoAudioDeviceMeansNoSound) {
  // Overrides the fixture's "dummy" value, and has to do so before start opens the audio device.
  tn::test::ScopedEnv audio("SDL_AUDIODRIVER", "no-such-driver");
  start(tn::test::RuntimeDir());
  EXPECT_FALSE(engine_->sound.available);
  EXPECT_EQ(engine_->sound.click, nullptr);
  EXPECT_FALSE(engine_->sound.ambient.active);
}

TEST_F(EngineInit, WithoutAtlasBackgroundAndConsoleFontTheEngineStillStarts) {
  start(RuntimeCopyWithout({"data/tiles.png", "data/background.png", "data/VeraMono.ttf"}));
  // Without the atlas no kinds are installed. Even stone, which otherwise fills its whole tile,
  // then has an empty mask.
  EXPECT_EQ(g_world->kindCount, 0);
  EXPECT_TRUE(g_mapScene.tileSprites.empty());
  EXPECT_EQ(g_world->kindMask(TileStone), 0ull);
  EXPECT_EQ(engine_->pictures.background.texture, nullptr);
  // The console's labels have no font: they show nothing, and the engine goes on.
  engine_->labels.consoleLine->printf("> %s_", "help");
  EXPECT_EQ(engine_->labels.consoleLine->texture(), nullptr);
  engine_->labels.message->printf("%s", "Meldung");
  EXPECT_NE(engine_->labels.message->texture(), nullptr) << "labels of the built-in font still show";
}

TEST_F(EngineInit, DestructionClearsTheGlobals) {
  start(tn::test::RuntimeDir());
  // Destroyed inside the test, so the globals can be checked before teardown sets or closes
  // anything itself.
  engine_.reset();
  EXPECT_EQ(g_world, nullptr);
  EXPECT_EQ(g_console, nullptr);
  EXPECT_EQ(g_cmdParser, nullptr);
  EXPECT_EQ(g_luaHook, nullptr);
  EXPECT_FALSE(g_consoleDisplay);  // nothing prints into the destroyed console label
}

TEST(EngineStart, NoVideoDeviceThrowsTheEngineError) {
  tn::test::ScopedEnv video("SDL_VIDEODRIVER", "no-such-driver");
  TarnvelEngine engine;
  try {
    engine.init(640, 480, nullptr, 0);
    // Reached only if init returns normally, which would otherwise let the test pass without
    // checking anything.
    ADD_FAILURE() << "init did not throw";
  } catch (const TarnvelEngine::Error& error) {
    EXPECT_EQ(error.code, 0);
    EXPECT_NE(error.message.find("Cannot start the video system"), std::string::npos);
  }
  EXPECT_EQ(g_window, nullptr);
  // There is no fixture here to close the media systems, so the test does it.
  CloseMediaSystems();
}

// A driver that shows nothing is refused unless the user named it; every real one is taken.
TEST(EngineStart, AnInvisibleVideoDriverIsRefusedUnlessAskedFor) {
  // The second field is the driver the user asked for, with null or an empty string for none. A
  // request lifts the refusal only if it names the driver that was picked: "offscreen" is refused
  // when x11 was wanted, but "OFFSCREEN" matches because case is ignored. A null driver gives no
  // refusal.
  const struct {
    const char* driver;
    const char* requested;
    bool refused;
  } cases[] = {
      {"x11", nullptr, false},      {"wayland", "", false},          {"offscreen", nullptr, true},
      {"dummy", nullptr, true},     {"offscreen", "x11", true},      {"dummy", "dummy", false},
      {"offscreen", "OFFSCREEN", false}, {nullptr, nullptr, false},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> reason = InvisibleVideoDriver(c.driver, c.requested);
    // The driver can be null in the last case, and a null pointer must not be streamed as text.
    EXPECT_EQ(reason.has_value(), c.refused) << (c.driver ? c.driver : "null");
    if (reason) {
      EXPECT_EQ(*reason, std::string("no display: SDL picked the video driver '") + c.driver +
                             "', which shows nothing (set DISPLAY, or SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy to "
                             "run without a screen)");
    }
  }
}

TEST(EngineStart, ScreenBuffersStayWithinTheRenderersLargestTexture) {
  // The second argument is the largest texture side, with 0 for no limit. For 8192 the sum is 2 *
  // 8194 = 16388, cut to 16384 by the limit. For 5000 it is 10004, cut to 8191 and then lowered to
  // the even 8190.
  EXPECT_EQ(ScreenBufferSide(1024, 0), 2052);
  EXPECT_EQ(ScreenBufferSide(767, 0), 1538);
  EXPECT_EQ(ScreenBufferSide(8192, 0), 16388);
  EXPECT_EQ(ScreenBufferSide(8192, 16384), 16384);
  EXPECT_EQ(ScreenBufferSide(5000, 8191), 8190);
}

// No init is called, so there is no renderer and the labels have positions and sizes but no
// texture. The expected places follow from a window of 1024 by 768, for example 768 - 30 = 738 for
// the console line.
TEST(EngineStart, ConstructorMakesTheLabelsWithoutSdl) {
  TarnvelEngine engine;
  EXPECT_EQ(engine.hud.monitorLabel->x(), 1024 - 250);
  EXPECT_EQ(engine.labels.consoleLine->y(), 768 - 30);
  EXPECT_EQ(engine.labels.consoleLine->width(), 1004);
  EXPECT_EQ(engine.labels.message->fontSize(), 16);
  EXPECT_EQ(engine.hud.monitorLabel->texture(), nullptr);
  EXPECT_EQ(engine.startSettings.mapPath, "data/game.map");
  EXPECT_TRUE(engine.startSettings.fullscreenWanted);
  EXPECT_EQ(engine.view.zoomIndex, 4);
}
