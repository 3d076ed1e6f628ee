// The plug-in interface: the object a plug-in library exports as "plugin", and running it once.
#pragma once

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

// Loads the library at the path (a reference of its own, dropped at the end), hands the plug-in the
// callbacks and lets it draw once. False with the loader's reason when the library or its object
// cannot be loaded; never throws.
bool RunPluginOnce(const std::string& path, const CanvasCallbacks* callbacks, std::string& failure);
