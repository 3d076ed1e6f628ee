// The running program as the screenplay's host: the engine's view and zoom, toolbar, console and window.
#include <SDL.h>

#include "DemoRunner.h"
#include "TarnvelEngine.h"
#include "console/CommandQueue.h"

namespace {
// Zero width and height: the "none" answer of the rectangle lookups.
constexpr SDL_Rect kNoRect{0, 0, 0, 0};

// Forwards the screenplay's requests to the engine and to the globals for the window and the
// console. The engine is borrowed: this class never deletes it, so it must outlive the host.
class EngineDemoHost final : public DemoHost {
 public:
  explicit EngineDemoHost(TarnvelEngine* engine) : engine_(engine) {}

  bool hasWindow() const override { return g_window != nullptr; }
  // 0 stands for no window, the value SDL_GetWindowID itself returns on failure.
  uint32_t windowId() const override { return g_window ? SDL_GetWindowID(g_window) : 0; }
  void showSystemCursor(bool shown) override { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

  double viewX() const override { return engine_->viewX(); }
  double viewY() const override { return engine_->viewY(); }
  double zoomFactor() const override { return engine_->zoomFactor(); }
  void scrollTo(double x, double y) override { engine_->scrollTo(x, y); }
  void zoomTo(double factor, int windowX, int windowY) override {
    // The engine zooms by index, so the factor is first turned into one; the window point goes
    // along unchanged.
    engine_->setZoom(ZoomIndexForFactor(factor), windowX, windowY);
  }

  // The toolbar's lookups answer "none" until the toolbar offers them: ToolIndexByName and the
  // engine's toolRect, subChoiceByName/subChoiceRect, speciesByName/speciesRect, subChoiceAt,
  // isOverToolbar and speedButtonAt belong here then.
  bool toolbarShown() const override { return engine_->showToolbar; }
  // -1 is the "none" of the index lookups.
  int toolIndexByName(const std::string&) const override { return -1; }
  SDL_Rect toolRect(int) const override { return kNoRect; }
  int openToolRow() const override { return engine_->openToolRow; }
  int subChoiceByName(const std::string&) const override { return -1; }
  SDL_Rect subChoiceRect(int) const override { return kNoRect; }
  int speciesByName(const std::string&) const override { return -1; }
  SDL_Rect speciesRect(int) const override { return kNoRect; }
  int subChoiceAt(int, int) const override { return -1; }
  bool isOverToolbar(int, int) const override { return false; }
  int speedButtonAt(int, int) const override { return -1; }
  bool minimapShown() const override { return engine_->showMinimap; }
  SDL_Rect minimapRect() const override { return engine_->minimapRect(); }

  // The reply pointer is written on both paths and must not be null. Without a parser the command
  // is dropped, the reply emptied and the screenplay goes on.
  CommandResult runCommand(const std::string& line, std::string* reply) override {
    if (!g_cmdParser) {
      reply->clear();
      return CommandResult::GoOn;
    }
    // The console output is read after the command has run, so that the reply can include what the
    // command printed.
    const CommandResult result = ExecuteCommand(*g_cmdParser, line);
    *reply = g_cmdParser->console().output();
    return result;
  }

 private:
  TarnvelEngine* engine_;
};
}  // namespace

// The caller owns the host, but not the engine behind it.
std::unique_ptr<DemoHost> MakeEngineDemoHost(TarnvelEngine* engine) { return std::make_unique<EngineDemoHost>(engine); }
