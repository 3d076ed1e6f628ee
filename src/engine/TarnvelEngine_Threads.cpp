// The engine's threads: water ticks with the balance watchdog, refresh painting, plant pictures, network.
#include <SDL.h>

#include <atomic>

#include "world/core/CA.h"
#include "world/map/Map.h"
#include "engine/TarnvelEngine.h"
#include "console/ConsoleServer.h"
#include "engine/EngineThreads.h"
#include "engine/PassGate.h"
#include "engine/ThreadExits.h"
#include "ui/paint/RefreshPainter.h"
#include "ui/paint/RenderSnapshot.h"
#include "engine/ThreadPacing.h"
#include "util/Canvas.h"
#include "world/flow/FlowTuning.h"
#include "world/state/WaterStatisticsWatchdog.h"

namespace {
constexpr uint64_t kWatchdogPeriodMs = 5000;
constexpr uint32_t kPlantImageWaitMs = 5;
constexpr uint64_t kHeldRepaintMs = 250;

const std::atomic<int32_t>& RunningFlag(void* data) { return *static_cast<const std::atomic<int32_t>*>(data); }

bool SimulationHeld() { return g_engine && (g_engine->runState.resizing.load() || g_engine->runState.paused.load()); }

// One refresh pass for the view the main thread published, into the back buffer, then the swap.
void PaintAndPublish(RefreshPainter& painter, uint64_t& previousStart, RenderView view) {
  // The buffers hold g_bufferWidth x g_bufferHeight pixels; the gate keeps both still during the pass.
  view.width = std::min(view.width, g_bufferWidth) & ~1;
  view.height = std::min(view.height, g_bufferHeight) & ~1;
  Canvas* back = g_renderSnapshot.back;
  if (!back || !g_world || view.width <= 0 || view.height <= 0) return;
  const uint64_t start = SDL_GetPerformanceCounter();
  painter.paint(*g_ca, *g_world, *back, view, g_engine && g_engine->switches.showLayerOverlay.load());

  const double micros = 1000000.0 / double(SDL_GetPerformanceFrequency());
  g_refreshStats.cellsMicros = RunningPassMean(g_refreshStats.cellsMicros, double(painter.cellsEndCounter() - start) * micros);
  g_refreshStats.passMicros = RunningPassMean(g_refreshStats.passMicros, double(SDL_GetPerformanceCounter() - start) * micros);
  if (previousStart != 0)
    g_refreshStats.intervalMicros = RunningPassMean(g_refreshStats.intervalMicros, double(start - previousStart) * micros);
  ++g_refreshStats.passCount;
  previousStart = start;
  PublishSnapshot(view.originX, view.originY);
}

// What a counted thread runs: its body, then the report that it returned.
int RunCounted(void* data) {
  const CountedThread& thread = *static_cast<const CountedThread*>(data);
  const int result = thread.body(thread.data);
  thread.exits->ended(thread.place);
  return result;
}
}  // namespace

void StartCountedThread(CountedThread& thread, ThreadExits& exits) {
  thread.exits = &exits;
  thread.place = exits.add(thread.name);
  thread.handle = SDL_CreateThread(RunCounted, thread.name, &thread);
  if (!thread.handle) exits.ended(thread.place);
}

int WaterThread(void* data) {
  const std::atomic<int32_t>& running = RunningFlag(data);
  uint64_t lastCheck = SDL_GetTicks64();
  const uint64_t frequency = SDL_GetPerformanceFrequency();
  uint64_t deadline = SDL_GetPerformanceCounter();
  while (running.load() != 0) {
    if (SDL_GetTicks64() - lastCheck >= kWatchdogPeriodMs) {
      lastCheck = SDL_GetTicks64();
      CheckWaterBalance();
    }
    const int32_t interval = WaterStepIntervalMs(g_speedLevel.load());
    if (!SimulationHeld()) g_ca->step();
    const WaterPace pace = NextWaterPace(deadline, interval, frequency, SDL_GetPerformanceCounter());
    if (pace.sleepMs > 0) SDL_Delay(uint32_t(pace.sleepMs));
    deadline = pace.deadline;
  }
  return 0;
}

int RefreshThread(void* data) {
  const std::atomic<int32_t>& running = RunningFlag(data);
  RefreshPainter painter;
  uint64_t previousStart = 0;
  uint64_t deadline = SDL_GetTicks64();
  RenderView painted{-1, -1, 0, 0};
  uint64_t paintedAt = 0;
  uint64_t paintedRequests = 0;
  g_refreshRunning = true;
  while (running.load() != 0) {
    const RenderView view = CurrentRenderView();
    const uint64_t requests = RepaintRequests();
    const uint64_t now = SDL_GetTicks64();
    // While the water is held nothing moves: a new view or an edit is painted at once, the same seldom.
    const bool due = RefreshPassDue(SimulationHeld(), !(view == painted), requests != paintedRequests, now - paintedAt,
                                    kHeldRepaintMs);
    if (due && g_refreshGate.tryBegin()) {
      PaintAndPublish(painter, previousStart, view);
      g_refreshGate.end();
      painted = view;
      paintedAt = now;
      paintedRequests = requests;
    }
    const RefreshPace pace = NextRefreshPace(deadline, SDL_GetTicks64());
    deadline = pace.deadline;
    // A view or a repaint request the main thread publishes meanwhile is painted without waiting out the pace.
    WaitForRenderViewChange(view, uint32_t(pace.sleepMs), paintedRequests);
  }
  RefreshThreadEnded();
  return 0;
}

int PlantImagesThread(void* data) {
  const std::atomic<int32_t>& running = RunningFlag(data);
  while (running.load() != 0)
    if (!g_ca->buildNextPlantImage()) SDL_Delay(kPlantImageWaitMs);
  return 0;
}

int NetworkThread(void* data) {
  ConsoleServer& server = *static_cast<ConsoleServer*>(data);
  if (!server.listening()) return 1;
  server.run();
  return 0;
}
