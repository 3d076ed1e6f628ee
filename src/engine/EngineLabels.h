// The engine's text labels: the console line, the message line and the console's text.
#pragma once

#include <memory>

#include "ui/text/TextLabel.h"

struct EngineLabels {
  std::unique_ptr<TextLabel> consoleLine;
  std::unique_ptr<TextLabel> message;
  std::unique_ptr<TextLabel> consoleText;
};
