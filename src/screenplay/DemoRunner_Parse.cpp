// Reading a screenplay file into steps, or into one message that names the bad line.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "screenplay/DemoRunner.h"
#include "util/RegularFile.h"

namespace {
// The message for arguments that do not fit their step, or an empty text when they fit.
std::string CheckArguments(DemoStepKind kind, const std::vector<std::string>& args) {
  // Only the success of the readers counts here. The values are dropped: the step keeps its words,
  // and the play methods read them again.
  double number = 0.0;
  int32_t integer = 0;
  // A missing time is fine; one that is present must be a number of at least 0.
  auto optionalTime = [&](std::size_t index) {
    return index >= args.size() || ParseDemoNumber(args[index], &number);
  };
  // The cases index args without a size test, because parseLine has already held the count against
  // the step table.
  switch (kind) {
    case DemoStepKind::Wait:
      if (!ParseDemoNumber(args[0], &number)) return "ungültige Zeit";
      break;
    case DemoStepKind::Move:
    case DemoStepKind::MoveTile:
    case DemoStepKind::Camera:
      if (!ParseDemoInteger(args[0], &integer) || !ParseDemoInteger(args[1], &integer))
        return "ungültige Koordinate";
      if (!optionalTime(2)) return "ungültige Zeit";
      break;
    case DemoStepKind::MoveTool:
    case DemoStepKind::MoveMenu:
      if (!optionalTime(1)) return "ungültige Zeit";
      break;
    case DemoStepKind::MouseSpeed:
      // ParseDemoNumber lets 0 through, but planMove divides the length of a glide by the mouse
      // speed, so 0 is refused here.
      if (!ParseDemoNumber(args[0], &number) || !(number > 0.0)) return "ungültige Geschwindigkeit";
      break;
    case DemoStepKind::Click:
    case DemoStepKind::MouseDown:
    case DemoStepKind::MouseUp: {
      uint8_t button = 0;
      // args[0] exists whenever this message is built, as an empty list counts as the left button
      // and does not fail.
      if (!ParseMouseButton(args, &button)) return "unbekannte Maustaste " + args[0];
      break;
    }
    case DemoStepKind::Wheel:
      if (!ParseDemoInteger(args[0], &integer)) return "ungültige Schrittzahl";
      break;
    case DemoStepKind::Key: {
      SDL_Keycode key = SDLK_UNKNOWN;
      uint16_t modifiers = 0;
      if (!ParseKeyName(args[0], &key, &modifiers)) return "unbekannte Taste " + args[0];
      break;
    }
    case DemoStepKind::Type:
      // The limit counts bytes, not characters: 31 bytes pass, and an umlaut takes two of them in
      // UTF-8.
      if (args[0].size() >= 32) return "Text zu lang";
      break;
    case DemoStepKind::Zoom:
      if (!ParseDemoNumber(args[0], &number) || !(number > 0.0)) return "ungültiger Zoom";
      break;
    case DemoStepKind::Scene:
    case DemoStepKind::Cmd:
    case DemoStepKind::Finish:
      break;
  }
  return "";
}
}  // namespace

bool DemoRunner::load(const std::string& path) {
  // Only a regular file of sensible size is a screenplay: a folder, a FIFO or /dev/zero is not, also
  // when one takes the file's place while it is opened.
  std::string text, reason;
  if (!tn::ReadRegularFile(path, kLargestScreenplayBytes, text, reason)) {
    // Steps of a screenplay loaded earlier go too, so a failed load leaves nothing to play.
    steps_.clear();
    errorText = "Drehbuch nicht lesbar: " + path;
    return false;
  }
  return parse(text);
}

// All or nothing: the first bad line empties the step list and leaves its message in errorText, so
// half a screenplay is never kept.
bool DemoRunner::parse(const std::string& text) {
  steps_.clear();
  errorText.clear();
  std::size_t begin = 0;
  int lineNumber = 0;
  while (begin < text.size()) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    // Empty lines and comments are counted too, so the number matches the line in the file,
    // starting at 1.
    if (!parseLine(text.substr(begin, end - begin), ++lineNumber)) {
      steps_.clear();
      return false;
    }
    // A last line without a newline ends at the text's size, and begin then lies one past it,
    // which ends the loop.
    begin = end + 1;
  }
  return true;
}

// Returns false so that a caller can report the error and give up in one statement; the line
// number is the one parseLine stored.
bool DemoRunner::lineError(const std::string& message) {
  errorText = "Zeile " + std::to_string(parseLineNumber_) + ": " + message;
  return false;
}

bool DemoRunner::parseLine(const std::string& line, int lineNumber) {
  parseLineNumber_ = lineNumber;
  std::optional<std::vector<std::string>> words = SplitScreenplayWords(line);
  if (!words) return lineError("Anführungszeichen nicht geschlossen");
  if (words->empty() || (*words)[0].starts_with("#")) return true;

  const std::string word = (*words)[0];
  std::vector<std::string> args(words->begin() + 1, words->end());
  if (word == "tool") {
    // "tool" has no row in the step table, so it is handled before the lookup and checks its own
    // argument count.
    if (args.empty() || args.size() > 3) return lineError("falsche Anzahl Argumente für tool");
    auto add = [&](DemoStepKind kind, std::vector<std::string> stepArgs) {
      steps_.push_back(DemoStep{kind, std::move(stepArgs), lineNumber});
    };
    // One argument gives 2 steps (entry, click), two give 4 (then choice, click), three give 5
    // (then choice, species, click).
    add(DemoStepKind::MoveTool, {args[0]});
    add(DemoStepKind::Click, {});
    if (args.size() >= 2) add(DemoStepKind::MoveMenu, {args[1]});
    if (args.size() == 2) add(DemoStepKind::Click, {});
    // Hovering the sub-choice opens its species list; the species is chosen without a click between.
    if (args.size() == 3) {
      add(DemoStepKind::MoveMenu, {args[2]});
      add(DemoStepKind::Click, {});
    }
    return true;
  }

  const DemoStepEntry* entry = FindDemoStepEntry(word);
  if (!entry) return lineError("unbekannter Befehl " + word);
  const int32_t count = static_cast<int32_t>(args.size());
  if (count < entry->minArgs || count > entry->maxArgs) return lineError("falsche Anzahl Argumente für " + word);
  // Checking on load means that a bad word stops the whole screenplay before its first step is
  // played.
  std::string problem = CheckArguments(entry->kind, args);
  if (!problem.empty()) return lineError(problem);
  // The words move into the step, so args must not be read after this.
  steps_.push_back(DemoStep{entry->kind, std::move(args), lineNumber});
  return true;
}
