// The program's command line: the option words and the start-up plan made from them (no SDL, no I/O).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// The words of the command line, sorted into bare flags, name/value options and positionals.
class CommandLineOptions {
 public:
  // Reads words 1 .. count - 1 (word 0 is the program path).
  void parse(int count, const char* const* words);
  bool hasFlag(const std::string& name) const;
  bool hasOption(const std::string& name) const;
  // The value of an option; a bare flag of that name does not count.
  std::string optionOr(const std::string& name, const std::string& fallback) const;
  // Words that neither begin with "--" nor were taken as a value; the program ignores them.
  const std::vector<std::string>& positionals() const { return positionals_; }

 private:
  std::vector<std::string> flags_;
  std::unordered_map<std::string, std::string> options_;
  std::vector<std::string> positionals_;
};

// The usage text of --help: 15 lines, each ended by a line break.
extern const char* const kUsageText;

// What the entry needs to know of the world outside to make its plan.
struct StartEnvironment {
  std::filesystem::path workingDir;     // the directory the program was started in
  std::filesystem::path executableDir;  // empty when the system cannot name it
  std::function<bool(const std::filesystem::path&)> isRegularFile;
  // The map path for a --load name (MapPathFromName of the map module).
  std::function<std::string(const std::string&)> mapPathFromName;
};

// A refusal of the command line: exit status 2 with its message.
struct StartRefusal {
  enum class Channel { Log, StandardError };
  Channel channel;
  std::string message;  // for StandardError with its line break
};

// Everything the entry does with the command line, decided before any window opens.
struct StartPlan {
  bool showHelp = false;
  bool testMode = false;
  std::string logPath;         // empty: no log file
  std::string screenplayPath;  // absolute, or empty for none
  std::string mapPath;         // empty: the engine's default map
  bool fullscreenWanted = true;
  std::optional<std::pair<int, int>> windowSize;  // from --window-size WIDTHxHEIGHT
  double demoSpeed = 1.0;
  // Refusals in the order the entry reports them: the missing test-mode screenplay (before the
  // working directory changes), then a bad window size; a bad speed only matters with a screenplay
  // and is reported after the screenplay has been read.
  std::optional<StartRefusal> screenplayRefusal;
  std::optional<StartRefusal> windowSizeRefusal;
  std::optional<StartRefusal> demoSpeedRefusal;
};

StartPlan PlanStart(const CommandLineOptions& options, const StartEnvironment& environment);

// "WIDTHxHEIGHT" with both numbers 1 to 8192 and nothing else; no overflow for long digit runs.
std::optional<std::pair<int, int>> ParseWindowSize(const std::string& value);
// The decimal number at the start of text (0 when there is none); refused unless finite and above 0.
std::optional<double> ParseDemoSpeed(const std::string& text);
