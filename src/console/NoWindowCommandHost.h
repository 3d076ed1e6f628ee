// The commands' host of a program without a window, for the program before its engine runs and for
// tests that build no engine (a test may derive from it to answer one question differently).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/CommandHost.h"
#include "ui/sound/AmbientWaterSound.h"

// Layer 0, no frames, its own grid switches and silent water sound, no screenshots, a title and labels
// that need no update, loads and clears at once, the shutdown's reply without a save, no key help.
class NoWindowHost : public CommandHost {
 public:
  int32_t currentLayer() const override { return 0; }
  RefreshFigures refreshFigures() const override { return {}; }
  ViewFigures viewFigures() const override {
    ViewFigures view;
    view.grid = tileGrid_;
    return view;
  }
  bool& gridSwitch(Grid which) override { return which == Grid::Tiles ? tileGrid_ : cellGrid_; }
  AmbientWaterSound& waterSound() override { return sound_; }
  bool soundAvailable() const override { return false; }
  bool takeScreenshot(const std::string&, ScreenshotFolder&&) override { return false; }
  void updateWindowTitle() override {}
  void layoutLabels() override {}
  void showMapInUse(const std::string&) override {}
  void whileRefreshPaused(const std::function<void()>& work) override { work(); }
  std::string saveForShutdown() override { return "Tarnvel shutdown. Bye!"; }
  std::vector<std::string> keyHelpLines() const override { return {}; }

 private:
  bool tileGrid_ = false;
  bool cellGrid_ = false;
  AmbientWaterSound sound_;
};
