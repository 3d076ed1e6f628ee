// The plug-in interface: the object a plug-in library exports as "plugin", loading it, and running it once.
#pragma once

#include <memory>
#include <string>

struct CanvasCallbacks;

// The exported object; only the order of its operations is shared with the library.
class PluginApi {
 public:
  virtual void attach(const CanvasCallbacks*) {}
  // Three operations the program never calls; they keep run in the fifth place.
  virtual void reserved1() {}
  virtual void reserved2() {}
  virtual void reserved3() {}
  virtual void run() = 0;

 protected:
  ~PluginApi() = default;
};

// The one plug-in the program knows, relative to the working directory: plugins/plugin_plain.so.
std::string PlainPluginPath();
// The exported object's name.
constexpr const char* PluginSymbol = "plugin";

// The plug-in's C drawing functions: handed to the plug-in by pointer and called by the console's
// "plain"; filled by the engine's init.
extern CanvasCallbacks g_canvasCallbacks;

// The plug-in found at start, attached once; it keeps its library loaded until the process ends.
extern std::shared_ptr<PluginApi> g_plugin;

// Loads the library at the path and imports its object; the reference keeps the library loaded while any
// copy of it lives. Empty with the loader's reason when the library or its object cannot be loaded.
std::shared_ptr<PluginApi> ImportPlugin(const std::string& path, std::string& failure);
// Why the file cannot be a plug-in (not a regular file, no 64-bit shared library, cut short), or empty.
std::string PluginFileProblem(const std::string& path);

// At start: when the plain plug-in's file exists, "Found plugin '<path>'" on standard output, then the
// import into g_plugin and one attach with the callbacks. A plug-in that cannot be loaded is reported
// there as a warning and left out.
void LoadStartPlugin(const CanvasCallbacks* callbacks);

// Loads the library at the path (a reference of its own, dropped at the end), hands the plug-in the
// callbacks and lets it draw once. False with the loader's reason when the library or its object
// cannot be loaded; never throws.
bool RunPluginOnce(const std::string& path, const CanvasCallbacks* callbacks, std::string& failure);
