// The engine as the console commands' host: their window switches, title, screenshot and sound, the
// paused refresh pass, the shutdown save and the key help.
#pragma once

#include "console/CommandHost.h"

class TarnvelEngine;

class EngineCommandHost final : public CommandHost {
 public:
  explicit EngineCommandHost(TarnvelEngine& engine) : engine_(engine) {}

  int32_t currentLayer() const override;
  RefreshFigures refreshFigures() const override;
  ViewFigures viewFigures() const override;
  bool& gridSwitch(Grid which) override;
  AmbientWaterSound& waterSound() override;
  bool soundAvailable() const override;
  bool takeScreenshot(const std::string& path, ScreenshotFolder&& folder) override;
  void updateWindowTitle() override;
  void layoutLabels() override;
  void showMapInUse(const std::string& path) override;
  void whileRefreshPaused(const std::function<void()>& work) override;
  std::string saveForShutdown() override;
  std::vector<std::string> keyHelpLines() const override;

 private:
  TarnvelEngine& engine_;
};
