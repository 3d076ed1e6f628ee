// Sorting the command-line words and turning them into the start-up plan.
#include "engine/CommandLine.h"

#include <cmath>
#include <cstdlib>

namespace {
bool StartsWithDashes(const std::string& word) { return word.size() >= 2 && word[0] == '-' && word[1] == '-'; }

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Absolute against the starting directory, "." and ".." resolved, no existence check.
std::string AbsoluteFrom(const std::filesystem::path& base, const std::string& path) {
  std::filesystem::path p(path);
  if (p.is_relative()) p = base / p;
  return p.lexically_normal().string();
}

// The directory as the log lines name it: without a trailing separator.
std::string DirectoryText(const std::filesystem::path& dir) {
  std::string text = dir.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

constexpr int kMaxWindowSide = 8192;

// Every option the program reads, with what it means nothing without (null: it needs no argument);
// any other name is a typing error. Missing arguments are named in this order.
struct KnownOption {
  const char* name;
  const char* needs;
};
constexpr KnownOption kKnownOptions[] = {
    {"load", "a map"},     {"demo", "a screenplay file"}, {"log", "a file"},
    {"help", nullptr},     {"testmode", nullptr},         {"window", nullptr},
    {"window-size", nullptr}, {"demo-speed", nullptr}};

const KnownOption* FindOption(const std::string& name) {
  for (const KnownOption& option : kKnownOptions)
    if (name == option.name) return &option;
  return nullptr;
}

StartRefusal MissingArgument(const KnownOption& option) {
  return StartRefusal{StartRefusal::Channel::StandardError,
                      std::string("--") + option.name + " needs " + option.needs + " (see --help)\n"};
}

// A run of digits as a number; std::nullopt when empty, not all digits or above the window limit.
std::optional<int> ParseSide(const std::string& digits) {
  if (digits.empty()) return std::nullopt;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > kMaxWindowSide) return std::nullopt;
  }
  if (value < 1) return std::nullopt;
  return value;
}
}  // namespace

void CommandLineOptions::parse(int count, const char* const* words) {
  for (int i = 1; i < count; ++i) {
    std::string word = words[i] ? words[i] : "";
    if (!StartsWithDashes(word)) {
      positionals_.push_back(word);
      continue;
    }
    std::string name = word.substr(2);
    names_.push_back(name);
    if (i + 1 < count && !StartsWithDashes(words[i + 1] ? words[i + 1] : "")) {
      options_[name] = words[i + 1] ? words[i + 1] : "";
      ++i;
    } else {
      flags_.push_back(name);
    }
  }
}

bool CommandLineOptions::hasFlag(const std::string& name) const {
  for (const std::string& flag : flags_)
    if (flag == name) return true;
  return false;
}

bool CommandLineOptions::hasOption(const std::string& name) const { return options_.count(name) != 0; }

std::string CommandLineOptions::optionOr(const std::string& name, const std::string& fallback) const {
  auto it = options_.find(name);
  return it == options_.end() ? fallback : it->second;
}

const char* const kUsageText =
    "Usage: tarnvel [--window] [--window-size WIDTHxHEIGHT|fullscreen] [--load <map>]\n"
    "               [--log <file>] [--testmode] [--demo <file> [--demo-speed F]] [--help|-h]\n"
    "  --load <map>  start with this map and save it there on exit\n"
    "                (default data/game.map; if missing, the default landscape);\n"
    "                a bare name is data/maps/<map>.map, a name with a /\n"
    "                or .map is a path; a missing map starts empty\n"
    "  --window      start in a window of 1024x768 instead of fullscreen\n"
    "  --window-size start in a window of this size (1 to 8192 each) or\n"
    "                in fullscreen; overrides --window\n"
    "  --demo <file> play a screenplay (README: Screenplays), the map is\n"
    "                not saved on exit; exit status 1 if it fails, 2 if the\n"
    "                file is invalid; --demo-speed divides its durations\n"
    "  --log <file>  stdout, stderr and SDL_Log (with time stamps) into file\n"
    "  --testmode    play demo/rundgang.demo (or --demo) and exit;\n"
    "                exit status 0 = played to the end, 1 = failed,\n"
    "                2 = invalid call or screenplay\n";

std::optional<std::pair<int, int>> ParseWindowSize(const std::string& value) {
  // Only digits and one 'x' between two digit runs: what "%d x%d" reads from "0123456789x" text,
  // without a trailing character.
  std::size_t cross = value.find('x');
  if (cross == std::string::npos) return std::nullopt;
  std::optional<int> width = ParseSide(value.substr(0, cross));
  std::optional<int> height = ParseSide(value.substr(cross + 1));
  if (!width || !height) return std::nullopt;
  return std::make_pair(*width, *height);
}

std::optional<double> ParseDemoSpeed(const std::string& text) {
  char* end = nullptr;
  double speed = std::strtod(text.c_str(), &end);
  // The whole word is the number: "2abc" is a typing error, not a factor of 2.
  if (text.empty() || *end != '\0') return std::nullopt;
  // A factor of infinity would make every duration zero; refused like any other non-finite value.
  if (!std::isfinite(speed) || !(speed > 0)) return std::nullopt;
  return speed;
}

bool WantsHelp(const CommandLineOptions& options) {
  if (options.hasFlag("help")) return true;
  for (const std::string& word : options.positionals())
    if (word == "-h") return true;
  return false;
}

std::optional<StartRefusal> RefuseCall(const CommandLineOptions& options) {
  for (const std::string& name : options.names())
    if (!FindOption(name))
      return StartRefusal{StartRefusal::Channel::StandardError, "Unknown option --" + name + " (see --help)\n"};
  // A word with a single dash is no value (those follow their option) but an option this program lacks.
  for (const std::string& word : options.positionals())
    if (word.size() > 1 && word[0] == '-' && word != "-h")
      return StartRefusal{StartRefusal::Channel::StandardError, "Unknown option " + word + " (see --help)\n"};
  for (const KnownOption& option : kKnownOptions)
    if (option.needs &&
        (options.hasFlag(option.name) || (options.hasOption(option.name) && options.optionOr(option.name, "").empty())))
      return MissingArgument(option);
  return std::nullopt;
}

StartPlan PlanStart(const CommandLineOptions& options, const StartEnvironment& environment) {
  StartPlan plan;
  plan.showHelp = WantsHelp(options);
  if (plan.showHelp) return plan;
  plan.testMode = options.hasFlag("testmode");
  plan.logPath = options.optionOr("log", "");

  if (options.hasOption("demo")) {
    std::string demo = options.optionOr("demo", "");
    if (!demo.empty()) {
      plan.screenplayPath = AbsoluteFrom(environment.workingDir, demo);
    } else {
      // Without a file there is nothing to play, and a test mode would never end.
      plan.screenplayRefusal = MissingArgument(*FindOption("demo"));
    }
  } else if (plan.testMode) {
    const std::filesystem::path& exe = environment.executableDir;
    for (const std::filesystem::path& candidate :
         {exe / "demo" / "rundgang.demo", exe / ".." / ".." / "demo" / "rundgang.demo"}) {
      if (environment.isRegularFile(candidate)) {
        plan.screenplayPath = candidate.lexically_normal().string();
        break;
      }
    }
    if (plan.screenplayPath.empty()) {
      plan.screenplayRefusal = StartRefusal{
          StartRefusal::Channel::Log,
          "--testmode: demo/rundgang.demo not found (next to " + DirectoryText(exe) + ")"};
    }
  }

  if (options.hasOption("load")) {
    std::string name = options.optionOr("load", "");
    if (!name.empty()) {
      plan.mapPath = environment.mapPathFromName(name);
      bool isPath = name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
                    (name.size() > 4 && EndsWith(name, ".map"));
      // A bare name stays relative: it names a map beside the executable.
      if (isPath) plan.mapPath = AbsoluteFrom(environment.workingDir, plan.mapPath);
    }
  }

  plan.fullscreenWanted = !options.hasFlag("window");
  if (options.hasOption("window-size") || options.hasFlag("window-size")) {
    std::string value = options.optionOr("window-size", "");
    if (value == "fullscreen") {
      plan.fullscreenWanted = true;
    } else if (auto size = ParseWindowSize(value)) {
      plan.fullscreenWanted = false;
      plan.windowSize = size;
    } else {
      plan.windowSizeRefusal = StartRefusal{StartRefusal::Channel::StandardError,
                                            "--window-size needs WIDTHxHEIGHT (1 to 8192) or fullscreen\n"};
    }
  }

  if (!plan.screenplayPath.empty()) {
    if (auto speed = ParseDemoSpeed(options.optionOr("demo-speed", "1"))) {
      plan.demoSpeed = *speed;
    } else {
      plan.demoSpeedRefusal =
          StartRefusal{StartRefusal::Channel::StandardError, "--demo-speed needs a positive factor\n"};
    }
  }
  return plan;
}
