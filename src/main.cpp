// Program entry: reads the command line, sets up the log, creates and runs the engine, returns the exit status.
#include <SDL.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "util/BuildInfo.h"
#include "util/ControlCharacters.h"
#include "screenplay/DemoRunner.h"
#include "screenplay/ScreenplayVerdict.h"
#include "simulation/Simulation.h"
#include "engine/TarnvelEngine.h"
#include "platform/Platform.h"
#include "platform/TerminationSignals.h"
#include "engine/CommandLine.h"
#include "engine/ProgramLog.h"
#include "world/map/SavedMaps.h"

namespace {
// The simulation's exit-save guard, its save under a held lock and the lock, as the engine asks for them.
class SimulationKeeping final : public MapKeeping {
 public:
  bool lastStateLoadFailed() const override { return g_simulation.lastStateLoadFailed(); }
  const std::string& lastStateLoadProblem() const override { return g_simulation.lastStateLoadProblem(); }
  MapFileWrite saveMapHeld(const std::string& path) override { return g_simulation.saveMapHeld(path); }
  SimulationLock& simulationLock() override { return g_simulation.core.lock(); }
};

constexpr int kExitPassed = 0;
constexpr int kExitFailed = 1;
constexpr int kExitInvalid = 2;

// Standard error is the log file with --log: a message is one line there, its control characters escaped
// as in log lines (a screenplay's path may hold a newline).
void PrintError(std::string_view text) {
  const bool ended = text.ends_with('\n');
  if (ended) text.remove_suffix(1);
  std::fputs(EscapeControlBytes(text).c_str(), stderr);
  if (ended) std::fputc('\n', stderr);
}

void Report(const StartRefusal& refusal) {
  if (refusal.channel == StartRefusal::Channel::Log) SDL_Log("%s", refusal.message.c_str());
  else PrintError(refusal.message);
}

StartEnvironment CurrentEnvironment(const std::filesystem::path& executableDir) {
  StartEnvironment environment;
  std::error_code error;
  environment.workingDir = std::filesystem::current_path(error);
  environment.executableDir = executableDir;
  environment.isRegularFile = [](const std::filesystem::path& path) {
    std::error_code statusError;
    return std::filesystem::is_regular_file(path, statusError);
  };
  environment.mapPathFromName = MapPathFromName;
  return environment;
}

// Runs the engine; a start-up failure ends with its message instead of terminating the process.
int RunEngine(TarnvelEngine& engine) {
  try {
    engine.init(g_windowWidth, g_windowHeight, nullptr, 0);
    engine.run();
  } catch (const TarnvelEngine::Error& error) {
    SDL_Log("Cannot start: %s", error.message.c_str());
    return kExitFailed;
  }
  return kExitPassed;
}
}  // namespace

int main(int argc, char** argv) {
  tn::IgnoreFileSizeSignal();
  // From the first moment on, a termination signal ends the program in order: the start goes on to its
  // first frame, which ends it (with the exit save of the map it loaded), instead of dying half-started.
  tn::InstallTerminationSignals();
  EscapeSdlLogMessages();
  CommandLineOptions options;
  options.parse(argc, argv);
  // Words of other names are collected and ignored.
  if (options.hasFlag("help")) {
    std::fputs(kUsageText, stdout);
    return kExitPassed;
  }

  std::string logPath = options.optionOr("log", "");
  if (!logPath.empty() && !SendOutputToLogFile(logPath)) {
    SDL_Log("Cannot create log file \"%s\"", logPath.c_str());
    return kExitInvalid;
  }
  SDL_Log("%s, build %s", tn::ProgramName(), tn::BuildStamp());

  std::string executableDir = ExecutableDir();
  if (executableDir.size() > 1 && executableDir.back() == '/') executableDir.pop_back();
  const StartEnvironment environment = CurrentEnvironment(executableDir);
  StartPlan plan = PlanStart(options, environment);
  if (plan.screenplayRefusal) {
    Report(*plan.screenplayRefusal);
    return kExitInvalid;
  }
  if (!executableDir.empty() && chdir(executableDir.c_str()) != 0)
    SDL_Log("Cannot change to %s: %s", executableDir.c_str(), std::strerror(errno));
  if (plan.testMode) SDL_Log("Test mode: screenplay %s", plan.screenplayPath.c_str());

  // The runner outlives the engine on every path.
  std::unique_ptr<DemoRunner> runner;
  SimulationKeeping keeping;
  auto engine = std::make_unique<TarnvelEngine>(g_simulation, &keeping);
  g_engine = engine.get();
  g_commandHost = &engine->commandHost;
  engine->startSettings.fullscreenWanted = plan.fullscreenWanted;
  if (!plan.mapPath.empty()) engine->startSettings.mapPath = plan.mapPath;
  engine->startSettings.startDirectory = environment.workingDir.string();
  if (plan.windowSizeRefusal) {
    Report(*plan.windowSizeRefusal);
    return kExitInvalid;
  }
  if (plan.windowSize) {
    g_windowWidth = plan.windowSize->first;
    g_windowHeight = plan.windowSize->second;
    engine->startSettings.windowSize = {g_windowWidth, g_windowHeight};
  }
  runner = std::make_unique<DemoRunner>(engine.get());
  if (!plan.screenplayPath.empty()) {
    if (!runner->load(plan.screenplayPath)) {
      PrintError(runner->errorText + "\n");
      return kExitInvalid;
    }
    if (plan.demoSpeedRefusal) {
      Report(*plan.demoSpeedRefusal);
      return kExitInvalid;
    }
    runner->speedFactor = plan.demoSpeed;
    runner->quitWhenDone = plan.testMode;
    engine->runState.demoRunner = runner.get();
  }

  int status = RunEngine(*engine);
  if (status == kExitPassed && engine->runState.exitSaveFailed) status = kExitFailed;
  g_commandHost = &NoWindowCommandHost();
  engine.reset();
  g_engine = nullptr;
  CloseMediaSystems();
  if (status != kExitPassed) return status;
  const ScreenplayVerdict verdict = VerdictOf(runner->state, plan.testMode);
  if (verdict.logLine) SDL_Log("%s", verdict.logLine);
  return verdict.status;
}
