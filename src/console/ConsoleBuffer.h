// The text side of one console: reply text of the last command, typed-line history, shared scrollback.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

// The one scrollback of the on-screen consoles; line 0 is the newest.
constexpr int kScrollbackLines = 100;
extern std::array<std::string, kScrollbackLines> g_scrollback;

// Draws the visible scrollback text; the engine points it at its console label. Empty: nothing drawn.
extern std::function<void(const std::string& text)> g_consoleDisplay;

class ConsoleBuffer {
 public:
  static constexpr int kHistoryLines = 20;
  static constexpr std::size_t kLineCapacity = 1024;  // one history or scrollback line incl. terminator
  static constexpr uint32_t kOnScreenFlag = 1u << 7;

  explicit ConsoleBuffer(bool onScreen);

  // Empties the history; an on-screen buffer also empties the whole scrollback.
  void clear();
  void clearOutput() { output_.clear(); }
  const std::string& output() const { return output_; }

  // Appends one formatted line (cut to 1022 characters) to the output; on-screen buffers also
  // push it into the scrollback and redraw.
  void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Puts one line into the on-screen scrollback only: for output no reply carries (Lua from TCP).
  void printOnScreenOnly(const std::string& text);
  // Draws the newest `height` scrollback lines, on the screen no more than the screen console's box
  // holds; a buffer that is not on screen writes them to stdout.
  void show();

  void addHistory(const std::string& line);
  std::string historyUp();
  std::string historyDown();
  // Lists the 20 history slots, oldest first, on standard output.
  void printHistory() const;
  const std::string& historyLine(int slot) const { return history_[slot]; }
  int historyCursor() const { return historyCursor_; }

  void setSwitch(bool& value, bool newValue, const char* name);
  void toggleSwitch(bool& value, const char* name);

  bool onScreen() const { return (flags_ & kOnScreenFlag) != 0; }
  int height() const { return height_; }
  void setHeight(int lines) { height_ = lines; }

 private:
  void printLine(const char* text);
  void pushScrollback(const char* text);
  std::string visibleScrollback() const;

  std::string output_;
  uint32_t flags_;
  std::array<std::string, kHistoryLines> history_;
  int historyCursor_ = kHistoryLines - 1;
  int height_ = 10;
};

// While one lives, on-screen lines go into the scrollback without redrawing it each; the last one to
// end redraws once when anything was printed. Many lines of one command cost one redraw.
class ConsoleDisplayHold {
 public:
  ConsoleDisplayHold();
  ~ConsoleDisplayHold();
  ConsoleDisplayHold(const ConsoleDisplayHold&) = delete;
  ConsoleDisplayHold& operator=(const ConsoleDisplayHold&) = delete;
};

// The on-screen console buffer; created and destroyed by the engine. Lua's print writes here.
extern ConsoleBuffer* g_console;
