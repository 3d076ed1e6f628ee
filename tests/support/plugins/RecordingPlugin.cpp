// A plug-in for the tests: records the calls it gets; run plots the canvas's corners and points beyond its edges.
#include <climits>
#include <string>

#include "ui/plugin/Plugin.h"
#include "util/Canvas.h"

namespace {
std::string g_calls;
const CanvasCallbacks* g_attached = nullptr;
int g_width = 0, g_height = 0;
}  // namespace

class RecordingPlugin final : public PluginApi {
 public:
  void attach(const CanvasCallbacks* callbacks) override {
    g_calls += "attach;";
    g_attached = callbacks;
  }
  void run() override {
    g_calls += "run;";
    if (!g_attached) return;
    const int w = g_width, h = g_height;
    g_attached->plot(0, 0, 0x11223344u);
    g_attached->plot(w - 1, h - 1, 0x55667788u);
    const int outside[][2] = {{-1, 0}, {0, -1}, {w, 0}, {0, h}, {w, h - 1}, {INT_MAX, 0}, {0, INT_MAX}, {INT_MIN, INT_MIN}};
    for (const auto& point : outside) g_attached->plot(point[0], point[1], 0xFFFFFFFFu);
  }
};

extern "C" {
RecordingPlugin plugin;
// What the test reads back: the calls as "attach;run;...", and the table the last attach handed over.
const char* recorded_calls() { return g_calls.c_str(); }
const CanvasCallbacks* attached_callbacks() { return g_attached; }
void forget_calls() {
  g_calls.clear();
  g_attached = nullptr;
}
// The canvas size run aims at.
void set_canvas_size(int width, int height) {
  g_width = width;
  g_height = height;
}
}
