// The running program as the screenplay's host: the engine's view and zoom, toolbar, console and window.
#include <SDL.h>

#include "screenplay/DemoRunner.h"
#include "engine/TarnvelEngine.h"
#include "console/CommandQueue.h"
#include "ui/toolbar/ToolbarTable.h"

namespace {
// Answers the screenplay runner's questions about view, toolbar and window by passing them to one
// engine, and carries its scroll, zoom and console requests the same way. Nothing is cached: each
// query asks again, so a rectangle or index holds only until the view or toolbar changes. The
// engine pointer is borrowed and never deleted here, so the engine must outlive the host.
class EngineDemoHost final : public DemoHost {
 public:
  explicit EngineDemoHost(TarnvelEngine* engine) : engine_(engine) {}

  bool hasWindow() const override { return g_window != nullptr; }
  // SDL gives no window the id 0, so 0 can stand for "no window".
  uint32_t windowId() const override { return g_window ? SDL_GetWindowID(g_window) : 0; }
  void showSystemCursor(bool shown) override { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

  double viewX() const override { return engine_->view.viewX(); }
  double viewY() const override { return engine_->view.viewY(); }
  double zoomFactor() const override { return engine_->view.zoomFactor(); }
  void scrollTo(double x, double y) override { engine_->view.scrollTo(x, y); }
  void zoomTo(double factor, int windowX, int windowY) override {
    // The view takes zoom levels, not free factors, so the factor becomes an index first; the
    // window point is passed on unchanged.
    engine_->view.setZoom(ZoomIndexForFactor(factor), windowX, windowY);
  }

  bool toolbarShown() const override { return engine_->toolbar.showToolbar; }
  int toolIndexByName(const std::string& caption) const override { return ToolIndexByName(caption); }
  SDL_Rect toolRect(int row) const override { return engine_->toolbar.toolRect(row); }
  int openToolRow() const override { return engine_->toolbar.openToolRow; }
  int subChoiceByName(const std::string& caption) const override { return engine_->toolbar.subChoiceByName(caption); }
  SDL_Rect subChoiceRect(int index) const override { return engine_->toolbar.subChoiceRect(index); }
  int speciesByName(const std::string& name) const override { return engine_->toolbar.speciesByName(name); }
  SDL_Rect speciesRect(int index) const override { return engine_->toolbar.speciesRect(index); }
  int subChoiceAt(int x, int y) const override { return engine_->toolbar.subChoiceAt(x, y); }
  bool isOverToolbar(int x, int y) const override { return engine_->toolbar.isOverToolbar(x, y); }
  int speedButtonAt(int x, int y) const override { return engine_->toolbar.speedButtonAt(x, y); }
  bool minimapShown() const override { return engine_->view.showMinimap; }
  SDL_Rect minimapRect() const override { return engine_->view.minimapRect(); }

  CommandResult runCommand(const std::string& line, std::string* reply) override {
    // Without a parser nothing runs. The reply is still emptied, so that text left in the caller's
    // string is not taken for an answer.
    if (!g_cmdParser) {
      reply->clear();
      return CommandResult::GoOn;
    }
    // Run first, copy second: the reply is what the console's output holds once the command is
    // done.
    const CommandResult result = ExecuteCommand(*g_cmdParser, line);
    *reply = g_cmdParser->console().output();
    return result;
  }

 private:
  TarnvelEngine* engine_;
};
}  // namespace

std::unique_ptr<DemoHost> MakeEngineDemoHost(TarnvelEngine* engine) { return std::make_unique<EngineDemoHost>(engine); }
