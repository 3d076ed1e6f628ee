// The running program: start-up (map, water state, banner, threads), the frame loop and the ordered end.
#include <SDL.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <optional>

#include "world/map/Map.h"
#include "engine/TarnvelEngine.h"
#include "console/CommandQueue.h"
#include "console/ConsoleBuffer.h"
#include "console/ConsoleServer.h"
#include "console/ConsoleSettings.h"
#include "engine/EngineThreads.h"
#include "engine/ProgramEnd.h"
#include "engine/ThreadExits.h"
#include "platform/TerminationSignals.h"
#include "engine/WindowTitle.h"
#include "ui/text/LabelText.h"
#include "ui/paint/RenderSnapshot.h"
#include "util/Canvas.h"
#include "util/ControlCharacters.h"
#include "world/map/SavedMaps.h"

namespace {
constexpr const char* kShutdownBye = "Tarnvel shutdown. Bye!";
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
  // Only a name the file system looked up and did not find is a new map; one it refuses (too long)
  // names no map at all, and the load's refusal says so.
  std::error_code error;
  const bool missing =
      std::filesystem::symlink_status(startSettings.mapPath, error).type() == std::filesystem::file_type::not_found;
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

  ProgramEnd end(ca_, keeping_, *map_, runState);
  tn::StartTerminationWatchdog([&end](tn::EndStage stage) { end.rescue(stage); });
  runFrames(running);

  tn::BeginOrderlyEnd();
  running = 0;
  // Sessions waiting for the main thread give up before the server closes them.
  CloseCommandQueue();
  server.stop();
  // A thread that does not stop must not cost the world: the save comes after a bounded wait.
  end.awaitThreads(exits);
  for (CountedThread& thread : threads) SDL_WaitThread(thread.handle, nullptr);
  if (!end.saveFromMainThread()) runState.exitSaveFailed = true;
  releaseBuffers();
  tn::StopTerminationWatchdog();
}

std::string TarnvelEngine::saveForShutdown() {
  // The end begins here; its time to come to the exit save begins once this save is over.
  const tn::SaveBeforeTheEnd saving;
  // Shown as the map commands show names: a newline in one cannot start a line of its own in the reply.
  const std::string path = ShownName(map_->currentPath);
  if (runState.demoRunner) return kShutdownBye;
  if (keeping_ && keeping_->lastStateLoadFailed())
    return "Tarnvel shutdown, the map '" + path + "' is not saved: " + ShownName(keeping_->lastStateLoadProblem()) +
           ". Bye!";
  if (const MapFileWrite saved = ca_.saveMap(""); !saved)
    return "Tarnvel shutdown, but the map '" + path + "' could not be saved: " + ShownName(saved.problem) + ". Bye!";
  return kShutdownBye;
}

void TarnvelEngine::releaseBuffers() {
  SDL_SetWindowFullscreen(g_window, 0);
  CanvasFree(g_canvas);
  g_canvas = nullptr;
  FreeSnapshotBuffers();
  destroyScreenTextures();
}
