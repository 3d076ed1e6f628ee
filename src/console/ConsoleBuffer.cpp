// Console buffer: reply text, history recall and the shared on-screen scrollback.
#include "console/ConsoleBuffer.h"

#include "console/CmdParser.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

std::array<std::string, kScrollbackLines> g_scrollback;
std::function<void(const std::string& text)> g_consoleDisplay;
ConsoleBuffer* g_console = nullptr;

namespace {
int g_displayHolds = 0;       // main thread only, like every console buffer on screen
bool g_displayPending = false;  // a line arrived while held
int g_pendingHeight = 10;
std::string ScrollbackText(int height);
std::string OnScreenText(int height);
}  // namespace

ConsoleDisplayHold::ConsoleDisplayHold() { ++g_displayHolds; }

ConsoleDisplayHold::~ConsoleDisplayHold() {
  if (--g_displayHolds > 0 || !g_displayPending) return;
  g_displayPending = false;
  if (g_consoleDisplay) g_consoleDisplay(OnScreenText(g_pendingHeight));
}

ConsoleBuffer::ConsoleBuffer(bool onScreen) : flags_(onScreen ? kOnScreenFlag : 0u) { clear(); }

void ConsoleBuffer::clear() {
  if (onScreen()) {
    for (std::string& line : g_scrollback) line.clear();
  }
  for (std::string& line : history_) line.clear();
}

void ConsoleBuffer::print(const char* format, ...) {
  char line[kLineCapacity];
  va_list args;
  va_start(args, format);
  // One byte less than the work area: at most 1022 characters survive.
  std::vsnprintf(line, kLineCapacity - 1, format, args);
  va_end(args);
  printLine(line);
}

void ConsoleBuffer::printLine(const char* text) {
  output_ += text;
  output_ += '\n';
  if (onScreen()) pushScrollback(text);
}

void ConsoleBuffer::printOnScreenOnly(const std::string& text) {
  if (onScreen()) pushScrollback(text.substr(0, kLineCapacity - 2).c_str());
}

void ConsoleBuffer::pushScrollback(const char* text) {
  const int kept = std::min(height_, kScrollbackLines - 1);
  for (int i = kept - 1; i >= 0; --i) g_scrollback[i + 1] = g_scrollback[i];
  g_scrollback[0] = text;
  if (g_displayHolds > 0) {
    g_displayPending = true;
    g_pendingHeight = height_;
    return;
  }
  if (g_consoleDisplay) g_consoleDisplay(OnScreenText(height_));
}

namespace {
std::string ScrollbackText(int height) {
  std::string text;
  const int shown = std::clamp(height, 1, kScrollbackLines);
  for (int i = shown - 1; i >= 0; --i) {
    text += g_scrollback[i];
    text += '\n';
  }
  return text;
}

// The box on the screen is as tall as the screen console's lines; a parser that keeps more shows the
// newest that fit, so that its latest reply never sits below the box's edge.
std::string OnScreenText(int height) {
  return ScrollbackText(g_console ? std::min(height, g_console->height()) : height);
}
}  // namespace

std::string ConsoleBuffer::visibleScrollback() const { return ScrollbackText(height_); }

void ConsoleBuffer::show() {
  if (onScreen()) {
    if (g_consoleDisplay) g_consoleDisplay(OnScreenText(height_));
    return;
  }
  const std::string text = visibleScrollback();
  std::fputs(text.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void ConsoleBuffer::addHistory(const std::string& line) {
  if (line.empty()) return;
  std::rotate(history_.begin(), history_.begin() + 1, history_.end());
  // A slot holds at most 1023 characters; longer lines are cut.
  history_[kHistoryLines - 1] = line.substr(0, kLineCapacity - 1);
  historyCursor_ = kHistoryLines;
}

std::string ConsoleBuffer::historyUp() {
  const int c = historyCursor_;
  if (c <= 0) return history_[0];
  if (!history_[c - 1].empty()) {
    historyCursor_ = c - 1;
    return history_[c - 1];
  }
  return c < kHistoryLines ? history_[c] : std::string();
}

std::string ConsoleBuffer::historyDown() {
  const int c = historyCursor_;
  if (c >= kHistoryLines - 1) {
    historyCursor_ = kHistoryLines;
    return std::string();
  }
  historyCursor_ = c + 1;
  return history_[c + 1];
}

void ConsoleBuffer::printHistory() const {
  // A TCP client's line may hold any bytes: on the terminal they show as text, not as its controls.
  for (int i = 0; i < kHistoryLines; ++i) std::printf("%d: %s\n", i, EscapeControlBytes(history_[i]).c_str());
  std::fflush(stdout);
}

void ConsoleBuffer::setSwitch(bool& value, bool newValue, const char* name) {
  value = newValue;
  if (name) print("%s switched %s", name, value ? "on" : "off");
}

void ConsoleBuffer::toggleSwitch(bool& value, const char* name) { setSwitch(value, !value, name); }
