// The engine's text labels: the console line, the message line and the console's text.
#pragma once

#include <cstdint>
#include <memory>

#include "ui/text/TextLabel.h"

struct EngineLabels {
  // The message line's box; its text wraps and the box grows downwards to hold it.
  static constexpr int32_t kMessageX = 10, kMessageY = 40, kMessageWidth = 300, kMessageHeight = 45;

  std::unique_ptr<TextLabel> consoleLine;
  std::unique_ptr<TextLabel> message;
  std::unique_ptr<TextLabel> consoleText;
};
