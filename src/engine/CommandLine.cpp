// Sorting the command-line words and turning them into the start-up plan.
#include "engine/CommandLine.h"

#include <cmath>
#include <cstdlib>

namespace {
// Sorts the argument words and turns them into a StartPlan without opening, creating or reading a
// file. CommandLineOptions::parse runs first and fills flags, options and positionals; PlanStart
// then queries them and asks the environment's callbacks about files and map names. Bad values do
// not stop the planning: they become refusal records in the plan for the caller to report. The
// small helpers here do the text and path work for both steps.
bool StartsWithDashes(const std::string& word) { return word.size() >= 2 && word[0] == '-' && word[1] == '-'; }

// The size test comes first because the subtraction is unsigned and would wrap for a text shorter
// than the tail.
bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Absolute against the starting directory, "." and ".." resolved, no existence check.
std::string AbsoluteFrom(const std::filesystem::path& base, const std::string& path) {
  // The result is worked out from the text alone: from /home/u, "../a.demo" becomes /home/a.demo,
  // and symbolic links are not followed.
  std::filesystem::path p(path);
  if (p.is_relative()) p = base / p;
  return p.lexically_normal().string();
}

// The directory as the log lines name it: without a trailing separator.
std::string DirectoryText(const std::filesystem::path& dir) {
  // The loop stops at one character, so the root directory stays "/".
  std::string text = dir.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// The usage text and the --window-size refusal spell this limit out as 8192; change all three
// together.
constexpr int kMaxWindowSide = 8192;

// A run of digits as a number; std::nullopt when empty, not all digits or above the window limit.
std::optional<int> ParseSide(const std::string& digits) {
  if (digits.empty()) return std::nullopt;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Checked after each digit, so value is at most 8192 before the next one and never exceeds
    // 81929, which keeps int from overflowing however long the run is.
    if (value > kMaxWindowSide) return std::nullopt;
  }
  if (value < 1) return std::nullopt;
  return value;
}
}  // namespace

// A word after "--name" becomes its value unless it too begins with "--", so "--window --load a"
// gives the flag window and the option load with value a. A single dash does not stop it: "-5" is
// taken as a value. A null word reads as empty.
void CommandLineOptions::parse(int count, const char* const* words) {
  for (int i = 1; i < count; ++i) {
    std::string word = words[i] ? words[i] : "";
    if (!StartsWithDashes(word)) {
      positionals_.push_back(word);
      continue;
    }
    std::string name = word.substr(2);
    if (i + 1 < count && !StartsWithDashes(words[i + 1] ? words[i + 1] : "")) {
      // A repeated option keeps its last value.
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

// The extern declaration in the header gives this const pointer external linkage; without it the
// name would be local to this file.
const char* const kUsageText =
    "Usage: app --log <logfile> --testmode --window --load <map>\n"
    "           [--window-size WIDTHxHEIGHT|fullscreen] [--demo <file> [--demo-speed F]]\n"
    "  --load <map>  start with this map and save it there on exit;\n"
    "                a bare name is data/maps/<map>.map, a name with a\n"
    "                directory or .map is a path (default data/game.map),\n"
    "                a missing map starts as an empty world\n"
    "  --window-size start in a window of this size (1 to 8192) or in\n"
    "                fullscreen (default fullscreen, --window: 1024x768)\n"
    "  --demo <file> play a screenplay (see src/DemoRunner), the map is\n"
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
  // The split is at the first 'x', so a second one, as in "800x600x2", lands in the height and is
  // refused there as a non-digit.
  std::optional<int> height = ParseSide(value.substr(cross + 1));
  if (!width || !height) return std::nullopt;
  return std::make_pair(*width, *height);
}

// strtod yields 0 for text without a number and an infinity for one too large, such as "1e999";
// one test refuses both. Its decimal point follows the C locale.
std::optional<double> ParseDemoSpeed(const std::string& text) {
  // The number at the start of the text ("2abc" is 2); text that is no number reads 0.
  const double speed = std::strtod(text.c_str(), nullptr);
  // A factor of infinity would make every duration zero; refused like any other non-finite value.
  if (!std::isfinite(speed) || !(speed > 0)) return std::nullopt;
  return speed;
}

StartPlan PlanStart(const CommandLineOptions& options, const StartEnvironment& environment) {
  StartPlan plan;
  plan.showHelp = options.hasFlag("help");
  // Help wins over everything else: the rest of the plan keeps its defaults and no refusal is
  // recorded.
  if (plan.showHelp) return plan;
  plan.testMode = options.hasFlag("testmode");
  plan.logPath = options.optionOr("log", "");

  if (options.hasOption("demo")) {
    // An empty value names no screenplay.
    const std::string demo = options.optionOr("demo", "");
    if (!demo.empty()) plan.screenplayPath = AbsoluteFrom(environment.workingDir, demo);
  } else if (plan.testMode) {
    const std::filesystem::path& exe = environment.executableDir;
    // The first regular file wins: the demo folder beside the executable, then the one two levels
    // up, so /app/build/bin also finds /app/demo/rundgang.demo.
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
      // Judged on the name as typed, not on the mapped path. The length test makes ".map" alone a
      // bare name.
      bool isPath = name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
                    (name.size() > 4 && EndsWith(name, ".map"));
      // A bare name stays relative: it names a map beside the executable.
      if (isPath) plan.mapPath = AbsoluteFrom(environment.workingDir, plan.mapPath);
    }
  }

  plan.fullscreenWanted = !options.hasFlag("window");
  // Evaluated after --window so that a valid size or "fullscreen" overrides it. The flag form,
  // --window-size without a value, enters too: its empty value fails to parse and is refused. A
  // refusal leaves fullscreenWanted as --window set it.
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
    // Without a --demo-speed value the text "1" is parsed, giving normal speed.
    if (auto speed = ParseDemoSpeed(options.optionOr("demo-speed", "1"))) {
      plan.demoSpeed = *speed;
    } else {
      plan.demoSpeedRefusal =
          StartRefusal{StartRefusal::Channel::StandardError, "--demo-speed needs a positive factor\n"};
    }
  }
  return plan;
}
