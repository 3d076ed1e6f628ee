// An initialised engine on the dummy drivers in the runtime tree, and synthetic input events for it.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "world/map/Map.h"
#include "ScopedEnv.h"
#include "engine/TarnvelEngine.h"
#include "TestPaths.h"
#include "WorkingDirectory.h"
#include "engine/EngineGlobals.h"

namespace tn::test {

// Gives each test a started engine and feeds it hand-made SDL events through handleEvent, with no
// event queue between. SetUp enters the runtime tree, points the globals at a new engine and
// initialises it; TearDown takes this apart and puts the globals back for the next test. The dummy
// drivers are chosen when the fixture is constructed, before SetUp runs.
class RunningEngine : public ::testing::Test {
 protected:
  void SetUp() override { start(1024, 768); }
  void start(int width, int height) {
    inRuntime_.emplace(RuntimeDir());
    g_windowWidth = width;
    g_windowHeight = height;
    engine_ = std::make_unique<TarnvelEngine>();
    // Set before init, so that code reached from init finds this engine through the globals.
    g_engine = engine_.get();
    g_commandHost = &engine_->commandHost;
    engine_->startSettings.windowSize = {width, height};
    engine_->init(width, height, nullptr, 0);
  }
  void TearDown() override {
    // The engine goes first, while the media systems are still open and the working directory is
    // still the runtime tree.
    engine_.reset();
    g_commandHost = &NoWindowCommandHost();
    g_engine = nullptr;
    CloseMediaSystems();
    inRuntime_.reset();
    g_windowWidth = 1024;
    g_windowHeight = 768;
    g_currentLayer = 0;
  }

  void key(SDL_Keycode sym, uint16_t mod = KMOD_NONE, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    event.key.keysym.scancode = scancode;
    engine_->handleEvent(event);
  }
  void text(const std::string& typed) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // Copies at most the event's fixed buffer less its terminator: SDL2 gives 32 bytes, so 40
    // typed ASCII characters arrive as the first 31.
    SDL_strlcpy(event.text.text, typed.c_str(), sizeof event.text.text);
    engine_->handleEvent(event);
  }
  void button(uint32_t type, uint8_t which, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = which;
    event.button.x = x;
    event.button.y = y;
    engine_->handleEvent(event);
  }
  void motion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    engine_->handleEvent(event);
  }
  // The top left w x h pixels of the world texture as RGBA values; the renderer draws to the window after.
  std::vector<uint32_t> worldPixels(int w, int h) {
    std::vector<uint32_t> pixels(size_t(w) * size_t(h));
    // SDL reads pixels from the current render target, so the world texture must be that target
    // during the read.
    SDL_SetRenderTarget(g_renderer, engine_->screen.worldTexture);
    SDL_Rect area{0, 0, w, h};
    // The last argument is the bytes per row: w = 10 gives 40, which matches the tightly packed
    // vector.
    SDL_RenderReadPixels(g_renderer, &area, SDL_PIXELFORMAT_RGBA8888, pixels.data(), w * 4);
    SDL_SetRenderTarget(g_renderer, nullptr);
    return pixels;
  }

  // Members are destroyed in reverse order, so the environment is restored after the engine and
  // the directory are gone.
  ScopedEnv video_{"SDL_VIDEODRIVER", "dummy"};
  ScopedEnv audio_{"SDL_AUDIODRIVER", "dummy"};
  std::optional<ScopedDirectory> inRuntime_;
  std::unique_ptr<TarnvelEngine> engine_;
};

}  // namespace tn::test
