// The running program: start-up (map, water state, banner, threads), the frame loop, the ordered end, the exit save.
#include <SDL.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "world/map/Map.h"
#include "engine/TarnvelEngine.h"
#include "console/CommandQueue.h"
#include "console/ConsoleBuffer.h"
#include "console/ConsoleServer.h"
#include "console/ConsoleSettings.h"
#include "engine/EngineThreads.h"
#include "engine/ThreadExits.h"
#include "platform/TerminationSignals.h"
#include "engine/WindowTitle.h"
#include "ui/text/LabelText.h"
#include "ui/paint/RenderSnapshot.h"
#include "util/Canvas.h"
#include "util/CorvanLog.h"
#include "world/core/SimulationLock.h"
#include "world/map/SavedMaps.h"

namespace {
constexpr const char* kShutdownBye = "Tarnvel shutdown. Bye!";
// How long the end waits for its threads before it saves without them; well inside the watchdog's
// kEndToSaveSeconds.
constexpr auto kThreadsEndPatience = std::chrono::seconds(5);
// The watchdog waits this long for the lock before it saves under a console chunk's hold.
constexpr auto kWatchdogLockPatience = std::chrono::milliseconds(500);
constexpr auto kWatchdogLockPoll = std::chrono::milliseconds(10);
}  // namespace

void TarnvelEngine::printConsoleBanner() {
  loop.consoleLine.clear();
  g_console->clear();
  g_console->print("Welcome to Tarnvel!");
  g_console->print("-------------------");
  g_console->print("Water, weather, plants and animals of a small landscape; edit it with the toolbar or here.");
  g_console->print("Type 'help' for more information. Press ^ (the key left of 1) to hide this console.");
  printConsoleLine();
  layoutLabels();
}

void TarnvelEngine::showMapInUse(const std::string& path) {
  showMessage(8, "\"%s\" nicht geladen: ein anderes laufendes Tarnvel benutzt diese Karte\n", MapDisplayName(path).c_str());
}

std::optional<MissingMapNotice> TarnvelEngine::loadStartMap(LoadOutcome& outcome) {
  std::error_code error;
  const bool missing = !std::filesystem::exists(std::filesystem::symlink_status(startSettings.mapPath, error));
  outcome = ca_.loadMap(startSettings.mapPath);
  if (!missing) return std::nullopt;
  std::error_code cwdError;
  MissingMapNotice notice = NoticeOfMissingMap(
      MapTitleName(startSettings.mapPath, std::filesystem::current_path(cwdError), startSettings.startDirectory));
  SDL_Log("%s", notice.console.c_str());
  return notice;
}

void TarnvelEngine::run() {
  SetUpLanguage();
  std::atomic<int32_t> running{1};
  loop = FrameLoopState{};
  SDL_Event dropped;
  SDL_PollEvent(&dropped);
  toolbar.currentTool = 0;
  // The map, the grid sized for it and its water state; a file that is no map is left untouched.
  ca_.allocate();
  // A screenplay never saves its start map, so it also runs on a map another program holds.
  map_->lockFiles = !runState.demoRunner;
  LoadOutcome start;
  const std::optional<MissingMapNotice> notice = loadStartMap(start);
  map_->lockFiles = true;
  updateWindowTitle();
  switches.fullscreen = false;
  pointer.clickTile = pointer.hoverTile = pointer.mousePos = {0, 0};
  printConsoleBanner();
  if (start.refused() && start.problem == kMapInUseReason) showMapInUse(startSettings.mapPath);
  if (notice) {
    g_console->print("%s", notice->console.c_str());
    showMessage(10, "%s\n", Utf8ToLatin1(notice->window).c_str());
  }
  if (startSettings.fullscreenWanted && !switches.fullscreen) toggleFullscreen();
  view.publish();

  // The server listens before any thread runs; the network thread only serves it.
  ConsoleServer server(running);
  server.start(ConsoleBindFromEnvironment(), ConsolePortFromEnvironment());
  ThreadExits exits;
  std::array<CountedThread, 4> threads{{{"water", WaterThread, &running},
                                        {"refresh", RefreshThread, &running},
                                        {"plant images", PlantImagesThread, &running},
                                        {"network", NetworkThread, &server}}};
  for (CountedThread& thread : threads) StartCountedThread(thread, exits);

  tn::StartTerminationWatchdog([this](tn::EndStage stage) { rescueExitSave(stage); });
  runFrames(running);

  tn::BeginOrderlyEnd();
  running = 0;
  // Sessions waiting for the main thread give up before the server closes them.
  CloseCommandQueue();
  server.stop();
  // A thread that does not stop must not cost the world: the save comes after a bounded wait.
  if (const std::vector<std::string> stuck = exits.waitForAll(kThreadsEndPatience); !stuck.empty())
    endWithoutThreads(stuck);
  for (CountedThread& thread : threads) SDL_WaitThread(thread.handle, nullptr);
  saveAndReleaseBuffers();
  tn::StopTerminationWatchdog();
}

void TarnvelEngine::endWithoutThreads(const std::vector<std::string>& stuck) {
  std::string names;
  for (const std::string& name : stuck) names += (names.empty() ? "" : ", ") + ("'" + name + "'");
  TN_LOG(LogError, "The %s thread did not end within %d s: the map is saved without waiting for it", names.c_str(),
         int(kThreadsEndPatience.count()));
  claimExitSave();
  // The threads still run on the server and the buffers: nothing of the engine is taken down.
  endProcessNow(saveOnExit(false));
}

void TarnvelEngine::claimExitSave() {
  if (tn::ClaimExitSave()) return;
  // The watchdog makes the exit save and ends the process; the world must stay as it is meanwhile.
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

bool TarnvelEngine::saveOnExit(bool lockHeld) {
  const auto save = [&] {
    if (keeping_ && keeping_->lastStateLoadFailed()) {
      // Saving now would replace what the file holds with the empty world the failed load left.
      TN_LOG(LogError, "Not saving '%s' on exit: %s", map_->currentPath.c_str(),
             keeping_->lastStateLoadProblem().c_str());
      return true;
    }
    if (lockHeld && keeping_ ? keeping_->saveMapHeld("") : ca_.saveMap("")) return true;
    // The world of this run is lost: the exit status says so (the log names the reason).
    TN_LOG(LogError, "The map could not be saved on exit to '%s'", map_->currentPath.c_str());
    return false;
  };
  // A screenplay run leaves the map as it was.
  const bool saved = runState.demoRunner || save();
  tn::FinishExitSave();
  return saved;
}

std::string TarnvelEngine::saveForShutdown() {
  tn::BeginOrderlyEnd();
  const std::string& path = map_->currentPath;
  if (runState.demoRunner) return kShutdownBye;
  if (keeping_ && keeping_->lastStateLoadFailed())
    return "Tarnvel shutdown, the map '" + path + "' is not saved: " + keeping_->lastStateLoadProblem() + ". Bye!";
  if (const MapFileWrite saved = ca_.saveMap(""); !saved)
    return "Tarnvel shutdown, but the map '" + path + "' could not be saved: " + saved.problem + ". Bye!";
  return kShutdownBye;
}

void TarnvelEngine::rescueExitSave(tn::EndStage stage) {
  if (stage == tn::EndStage::NotTakenUp) {
    TN_LOG(LogWarn, "The program did not begin to end %d s after the termination signal: the watchdog saves",
           tn::kWatchdogGraceSeconds);
  } else {
    TN_LOG(LogWarn, "The end did not come to its exit save %d s after it began: the watchdog saves",
           tn::kEndToSaveSeconds);
  }
  if (!keeping_) return;  // nothing to lend the lock: the main thread's own end saves
  // The main thread got going after all: it began the end, or it makes the exit save.
  const auto mainGotGoing = [stage] {
    return stage == tn::EndStage::NotTakenUp ? tn::OrderlyEndBegun() : tn::ExitSaveClaimed();
  };
  SimulationLock& lock = keeping_->simulationLock();
  // Announced, so that no tick begins while the watchdog waits for the lock.
  lock.waiters.fetch_add(1);
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    if (mainGotGoing()) break;
    if (lock.mutex.try_lock()) {
      lock.waiters.fetch_sub(1);
      if (!mainGotGoing()) endFromWatchdog();
      lock.mutex.unlock();
      return;
    }
    // The main thread holds the lock inside a console chunk (a long library call): the world stands still.
    if (std::chrono::steady_clock::now() - start >= kWatchdogLockPatience && tn::BorrowIdleHold()) {
      lock.waiters.fetch_sub(1);
      endFromWatchdog();
      return;
    }
    std::this_thread::sleep_for(kWatchdogLockPoll);
  }
  lock.waiters.fetch_sub(1);
}

void TarnvelEngine::endFromWatchdog() {
  if (!tn::ClaimExitSave()) return;
  endProcessNow(saveOnExit(true));
}

void TarnvelEngine::endProcessNow(bool saved) {
  // No exit handlers: the main thread, or another, is still somewhere inside the program.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(saved && !(runState.demoRunner && runState.demoRunner->testMode()) ? 0 : 1);
}

void TarnvelEngine::saveAndReleaseBuffers() {
  claimExitSave();
  if (!saveOnExit(false)) runState.exitSaveFailed = true;
  SDL_SetWindowFullscreen(g_window, 0);
  CanvasFree(g_canvas);
  g_canvas = nullptr;
  FreeSnapshotBuffers();
  destroyScreenTextures();
}
