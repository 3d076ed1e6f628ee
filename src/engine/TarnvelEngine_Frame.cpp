// The frame loop: commands from TCP, used-up seeds, one input event, scrolling, drawing, frame pacing.
#include <SDL.h>

#include <algorithm>

#include "world/core/CA.h"
#include "world/map/Map.h"
#include "engine/SnapshotWait.h"
#include "engine/TarnvelEngine.h"
#include "console/CommandQueue.h"
#include "platform/TerminationSignals.h"
#include "ui/text/LabelText.h"
#include "ui/paint/MapDrawing.h"
#include "ui/hud/Overlays.h"
#include "ui/paint/RenderSnapshot.h"
#include "ui/window/SaveScreenshot.h"
#include "util/Canvas.h"
#include "util/CorvanLog.h"
#include "world/map/TileKind.h"
#include "ui/paint/MapScene.h"

namespace {
constexpr SDL_Color kSky{147, 187, 236, 255};
// The refresh thread's pictures as a frame waits for the one of its view.
struct FrameSnapshotSource {
  ScreenTextures& screen;
  SDL_Rect wanted;
  bool takeShowsView() {
    UploadSnapshot(screen.snapshotTexture, screen.snapshotRect, screen.snapshotParts);
    return SDL_RectEquals(&screen.snapshotRect, &wanted);
  }
  bool painterRunning() const { return g_refreshRunning.load(); }
  uint64_t nowMs() const { return SDL_GetTicks64(); }
  void waitForPicture(uint64_t ms) const { WaitForSnapshot(ms); }
};

// With Left Ctrl, the arrow keys held this frame move the mouse pointer by one screen pixel each.
void NudgePointerByKeys(const Uint8* keys) {
  const struct {
    SDL_Scancode key;
    int dx, dy;
  } moves[] = {{SDL_SCANCODE_LEFT, -1, 0}, {SDL_SCANCODE_RIGHT, 1, 0}, {SDL_SCANCODE_UP, 0, -1}, {SDL_SCANCODE_DOWN, 0, 1}};
  for (const auto& move : moves) {
    if (!keys[move.key]) continue;
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    SDL_WarpMouseGlobal(x + move.dx, y + move.dy);
  }
}
}  // namespace

void TarnvelEngine::runFrames(const std::atomic<int32_t>& running) {
  while (!frame(running)) {
  }
}

bool TarnvelEngine::pollEvent(SDL_Event& event) {
  // --- screenplay: its synthetic events come first; it may drop or act on the real ones ---
  if (runState.demoRunner) {
    if (runState.demoRunner->pollEvent(&event)) return true;
    while (SDL_PollEvent(&event))
      if (runState.demoRunner->filterUserEvent(event)) return true;
    return false;
  }
  // --- end screenplay ---
  return SDL_PollEvent(&event) != 0;
}

void TarnvelEngine::clearTakenSeedTiles() {
  ca_.takeEvents(loop.seedTileEvents);
  if (loop.seedTileEvents.empty()) return;
  // The water thread reads the map's tiles while it ticks (its tile sync): edit them under its lock.
  ca_.execute([this] {
    for (const SeedTileEvent& tile : loop.seedTileEvents)
      for (int layer = 0; layer < Map::LayerCount; ++layer)
        if (IsSeedKind(map_->tileAt(tile.first, tile.second, layer))) map_->setTile(tile.first, tile.second, 0, layer);
  });
  loop.seedTileEvents.clear();
}

bool TarnvelEngine::frame(const std::atomic<int32_t>& running) {
  const uint64_t frameStart = SDL_GetTicks64();
  loop.quit = running.load() == 0 || tn::TerminationRequested();
  const int commandsRan = DrainCommandQueue();
  clearTakenSeedTiles();

  SDL_Event event;
  const bool eventHandled = pollEvent(event);
  if (eventHandled) handleEvent(event);
  requestRepaintWhenPaused(commandsRan > 0 || (eventHandled && event.type != SDL_MOUSEMOTION));
  // Motion that queued up meanwhile is stale; keys and buttons wait for the next frames.
  SDL_FlushEvent(SDL_MOUSEMOTION);
  // --- screenplay: the next steps of this frame; a finished or failed screenplay may end the program ---
  if (runState.demoRunner) {
    runState.demoRunner->update(SDL_GetTicks());
    if (runState.demoRunner->endRequested()) loop.quit = true;
  }
  // --- end screenplay ---

  if (!runState.resizing.load() && !loop.consoleShown) {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    if (keys[SDL_SCANCODE_LCTRL]) NudgePointerByKeys(keys);
    else view.scrollByKeys(keys);
  }
  view.clampMapOrigin();
  view.publish();

  if (!frameNeedsDrawing(eventHandled)) {
    // Paused and unchanged: the last picture stays on screen and the loop only keeps its pace.
    const uint64_t elapsed = SDL_GetTicks64() - frameStart;
    if (uint64_t(loop.frameDelay) > elapsed) SDL_Delay(uint32_t(uint64_t(loop.frameDelay) - elapsed));
    return loop.quit;
  }
  loop.drawn = currentSignature();
  loop.drawnAtMs = SDL_GetTicks64();
  drawWorld();
  // --- panels ---
  const SDL_Point viewOrigin = view.origin(), drawSize = view.drawn();
  if (view.showMinimap) hud.drawMinimap(ca_, *map_, g_windowWidth, viewOrigin, drawSize);
  hud.drawClock(ca_);
  toolbar.drawSpeedBar(ca_, runState.paused.load());
  toolbar.draw(*map_, g_mapScene, mapDialog.shown);
  if (toolbar.infoMode) hud.drawInfoPanel(ca_, *map_, pointer.infoCell, toolbar.showToolbar);
  if (switches.showMonitor) {
    const SDL_Point world{view.worldXAt(pointer.mousePos.x), view.worldYAt(pointer.mousePos.y)};
    hud.drawMonitor(*map_, {pointer.mousePos, world, viewOrigin, drawSize, {g_windowWidth, g_windowHeight}});
  }
  mapDialog.draw(*map_, g_windowWidth);
  // --- end panels ---
  // The picture holds the world and the panels, not the console or the message line.
  if (!screenshot.path.empty()) {
    if (saveScreenshot(screenshot.path, screenshot.folder ? &*screenshot.folder : nullptr)) {
      playKeyClick();
      showMessage(3, "Screenshot: %s\n", screenshot.path.c_str());
    } else {
      showMessage(3, "Screenshot failed: %s\n", screenshot.path.c_str());
    }
    screenshot.path.clear();
    screenshot.folder.reset();
  }
  if (loop.consoleShown) {
    labels.consoleLine->draw();
    labels.consoleText->draw();
  }
  if (loop.messageFrames > 0) {
    labels.message->draw();
    --loop.messageFrames;
  }
  if (runState.demoRunner) runState.demoRunner->drawOverlay(g_renderer);  // screenplay cursor and caption, drawn last
  SDL_RenderPresent(g_renderer);

  const uint64_t elapsed = SDL_GetTicks64() - frameStart;
  if (uint64_t(loop.frameDelay) > elapsed) SDL_Delay(uint32_t(uint64_t(loop.frameDelay) - elapsed));
  return loop.quit;
}

void TarnvelEngine::requestRepaintWhenPaused(bool somethingChanged) {
  // A key, a click, a command or a screenplay step may place a tile or switch an overlay or the
  // temperature view; the held painter shows it at once. A moving mouse alone changes nothing painted.
  const uint64_t edits = map_->editCounter.load();
  const bool playing = runState.demoRunner && runState.demoRunner->playing();
  if (runState.paused.load() && (somethingChanged || playing || edits != loop.repaintedEdits)) RequestRepaint();
  loop.repaintedEdits = edits;
}

FrameSignature TarnvelEngine::currentSignature() const {
  const SDL_Point origin = view.origin();
  return {origin.x, origin.y, view.zoomIndex, g_windowWidth, g_windowHeight,
          map_->editCounter.load()};
}

bool TarnvelEngine::frameNeedsDrawing(bool eventHandled) const {
  if (!runState.paused.load() || eventHandled || runState.demoRunner || loop.quit || loop.messageFrames > 0 ||
      !screenshot.path.empty())
    return true;
  if (SnapshotWaiting() || currentSignature() != loop.drawn) return true;
  return SDL_GetTicks64() - loop.drawnAtMs >= FrameLoopState::IdleRedrawMs;
}

void TarnvelEngine::drawSnapshot() {
  // The refresh thread paints the view as published, its size cut to the buffers and made even.
  const SDL_Point origin = view.origin(), size = view.drawn();
  const SDL_Rect wanted{origin.x, origin.y, std::min(size.x, g_bufferWidth) & ~1, std::min(size.y, g_bufferHeight) & ~1};
  FrameSnapshotSource source{screen, wanted};
  // The painter publishes no picture of an empty view.
  if (wanted.w <= 0 || wanted.h <= 0) {
    source.takeShowsView();
    return;
  }
  // A frame painted for another origin or zoom would show the water shifted or cut off: the frame
  // waits for the one of this view, and shows no water rather than a wrong one. A screenshot keeps
  // what it shows: its frame waits for the slow pass of a busy machine too.
  const bool forScreenshot = !screenshot.path.empty();
  const uint64_t bound = forScreenshot ? kScreenshotPictureWaitMs : kViewPictureWaitMs;
  if (WaitForViewPicture(source, bound) == ViewPictureWait::TimedOut && forScreenshot)
    TN_LOG(LogWarn, "Screenshot %s: the refresh thread painted no picture of the view within %d s; taken without it",
           screenshot.path.c_str(), int(bound / 1000));
  if (!SDL_RectEquals(&screen.snapshotRect, &wanted)) return;
  // Most of a frame is transparent (dry ground, clear sky): only the parts that show are blended.
  for (const SDL_Rect& part : screen.snapshotParts) SDL_RenderCopy(g_renderer, screen.snapshotTexture, &part, &part);
}

void TarnvelEngine::drawCanvas(const SDL_Rect& drawn) {
  if (!g_canvas || !screen.canvasTexture) return;
  // Counted before the upload: a write during it uploads again next frame.
  const uint64_t edits = g_canvasEdits.load(std::memory_order_acquire);
  if (!screen.canvasUploaded || edits != screen.canvasUploadedEdits || !SDL_RectEquals(&drawn, &screen.canvasUploadedArea)) {
    SDL_UpdateTexture(screen.canvasTexture, &drawn, g_canvas->pixels, view.drawn().x * 4);
    const uint32_t* pixels = g_canvas->pixels;
    screen.canvasInked = std::any_of(pixels, pixels + size_t(drawn.w) * size_t(drawn.h),
                              [](uint32_t pixel) { return (pixel & 0xFFu) != 0; });
    screen.canvasUploaded = true;
    screen.canvasUploadedEdits = edits;
    screen.canvasUploadedArea = drawn;
  }
  // Blending a fully transparent picture changes no pixel: an empty canvas is not copied.
  if (screen.canvasInked) SDL_RenderCopy(g_renderer, screen.canvasTexture, &drawn, &drawn);
}

void TarnvelEngine::drawWorld() {
  SDL_SetRenderDrawColor(g_renderer, kSky.r, kSky.g, kSky.b, kSky.a);
  SDL_RenderClear(g_renderer);
  SDL_SetRenderTarget(g_renderer, screen.worldTexture);
  SDL_SetRenderDrawBlendMode(g_renderer, SDL_BLENDMODE_NONE);
  const SDL_Point origin = view.origin(), size = view.drawn();
  const SDL_Rect drawn{0, 0, size.x, size.y};

  // The season's tint for the grass, with the frame time for the weathering.
  double totalTime = 0.0, yearFraction = 0.0;
  if (ca_.totalTime(totalTime)) map_->time = totalTime;
  if (ca_.yearFraction(yearFraction)) map_->tint = SeasonTint(yearFraction);
  if (sound.available)
    sound.ambient.update(&ca_, origin.x / 2, origin.y / 2, size.x / 2, size.y / 2);
  const MapDrawArea area{size.x, size.y};
  drawTiles(drawn);
  DrawSoilMoisture(ca_, *map_, hud.overlays, area);
  drawSnapshot();
  DrawPumpsAndHoses(g_renderer, *map_, g_mapScene, area);
  DrawHoseFlow(ca_, hud.overlays, area);
  drawCanvas(drawn);
  // --- overlays and the active tool's preview ---
  DrawDaylight(ca_, area);
  if (switches.showGrid) DrawTileGrid(area);
  if (switches.showCellGrid) DrawCellGrid(area);
  if (switches.showLayerOverlay) DrawMapMask(*map_, g_currentLayer, area);
  if (switches.showSpriteMask) DrawSpriteMask(*map_, area);
  if (toolbar.infoMode) drawInfoHighlight();
  else if (switches.showToolPreview && toolbar.placingAnimalGroup >= 0) drawAnimalPreview();
  else if (switches.showToolPreview) drawTileCursor();

  SDL_SetRenderTarget(g_renderer, nullptr);
  const double zoom = view.zoomFactor();
  const SDL_FRect onWindow{float((origin.x - view.viewX()) * zoom), float((origin.y - view.viewY()) * zoom),
                           float(size.x * zoom), float(size.y * zoom)};
  SDL_RenderCopyF(g_renderer, screen.worldTexture, &drawn, &onWindow);
}

void TarnvelEngine::drawTiles(const SDL_Rect& drawn) {
  screen.tileDraws.clear();
  const MapDrawArea area{drawn.w, drawn.h};
  if (switches.singleLayerView) DrawMapLayer(screen.tileDraws, *map_, g_mapScene, g_currentLayer, area);
  else DrawMapLayers(screen.tileDraws, *map_, g_mapScene, area);
  const bool cacheHolds = screen.tileTexture && screen.tileTextureValid && SDL_RectEquals(&screen.cachedTileArea, &drawn);
  if (cacheHolds && !(screen.tileDraws == screen.cachedTileDraws)) {
    // Weathering changes a few copies in most frames: only the blocks they touch are drawn again.
    screen.tileBlocks.bin(screen.tileDraws, drawn);
    ChangedTileBlocks(screen.cachedTileDraws, screen.cachedTileBlocks, screen.tileDraws, screen.tileBlocks, screen.changedTileBlocks);
    if (screen.changedTileBlocks.size() * 2 <= size_t(screen.tileBlocks.blockCount())) {
      SDL_SetRenderTarget(g_renderer, screen.tileTexture);
      SDL_SetRenderDrawBlendMode(g_renderer, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(g_renderer, kSky.r, kSky.g, kSky.b, kSky.a);
      for (int block : screen.changedTileBlocks) RedrawTileBlock(g_renderer, screen.tileDraws, screen.tileBlocks, block);
      std::swap(screen.tileDraws, screen.cachedTileDraws);
      std::swap(screen.tileBlocks, screen.cachedTileBlocks);
      SDL_SetRenderTarget(g_renderer, screen.worldTexture);
    } else {
      screen.tileTextureValid = false;
    }
  } else if (!cacheHolds) {
    screen.tileTextureValid = false;
  }
  if (!screen.tileTextureValid) {
    // Thousands of small copies are slow on a renderer without a graphics card: they are made only
    // when much of the tile drawing changed, into screen.tileTexture, which each frame then copies whole.
    SDL_SetRenderTarget(g_renderer, screen.tileTexture ? screen.tileTexture : screen.worldTexture);
    SDL_SetRenderDrawBlendMode(g_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(g_renderer, kSky.r, kSky.g, kSky.b, kSky.a);
    SDL_RenderFillRect(g_renderer, &drawn);
    screen.tileDraws.replay(g_renderer);
    if (!screen.tileTexture) return;
    std::swap(screen.tileDraws, screen.cachedTileDraws);
    screen.cachedTileBlocks.bin(screen.cachedTileDraws, drawn);
    screen.cachedTileArea = drawn;
    screen.tileTextureValid = true;
    SDL_SetRenderTarget(g_renderer, screen.worldTexture);
  }
  SDL_RenderCopy(g_renderer, screen.tileTexture, &drawn, &drawn);
}

void TarnvelEngine::handleEvent(const SDL_Event& event) {
  // The open map dialog takes the input first; what it takes goes no further.
  if (mapDialog.shown && mapDialog.handleEvent(event, ca_, *map_, g_windowWidth)) {
    if (event.type == SDL_MOUSEMOTION) pointer.mousePos = {event.motion.x, event.motion.y};
    if (!mapDialog.message.empty()) {
      showMessage(3, "%s\n", Utf8ToLatin1(mapDialog.message).c_str());
      mapDialog.message.clear();
    }
    return;
  }
  switch (event.type) {
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      screen.tileTextureValid = false;
      screen.canvasUploaded = false;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) loop.quit = true;
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && adoptOutputSize()) rebuildForWindowSize();
      break;
    case SDL_QUIT: loop.quit = true; break;
    case SDL_KEYDOWN: handleKeyDown(event.key); break;
    case SDL_TEXTINPUT: handleTextInput(event.text.text); break;
    case SDL_MOUSEMOTION: mouseMotion(event.motion.x, event.motion.y); break;
    case SDL_MOUSEBUTTONDOWN: mouseButtonDown(event.button.button, event.button.x, event.button.y); break;
    case SDL_MOUSEBUTTONUP: mouseButtonUp(event.button.button, event.button.x, event.button.y); break;
    case SDL_MOUSEWHEEL: mouseWheel(event.wheel.y); break;
    default: break;
  }
}
