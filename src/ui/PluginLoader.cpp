// Loading a plug-in library with boost.dll: the start-up plug-in and the one run by a console command.
#include "ui/Plugin.h"

#include <boost/dll/import.hpp>

#include <cstdio>
#include <exception>

#include "platform/Platform.h"
#include "util/FileFunctions.h"

std::shared_ptr<PluginApi> g_plugin;

std::string PlainPluginPath() { return std::string("plugins/plugin_plain") + PluginSuffix(); }

std::shared_ptr<PluginApi> ImportPlugin(const std::string& path, std::string& failure) {
  try {
    boost::shared_ptr<PluginApi> imported =
        boost::dll::import<PluginApi>(boost::dll::fs::path(path), PluginSymbol, boost::dll::load_mode::default_mode);
    // The object lives in the library: the shared reference only holds the library's reference.
    return std::shared_ptr<PluginApi>(imported.get(), [library = imported](PluginApi*) {});
  } catch (const std::exception& error) {
    failure = error.what();
    return nullptr;
  }
}

void LoadStartPlugin(const CanvasCallbacks* callbacks) {
  const std::string path = PlainPluginPath();
  if (!PathExists(path)) return;
  std::printf("Found plugin '%s'\n", path.c_str());
  std::fflush(stdout);
  std::string failure;
  g_plugin = ImportPlugin(path, failure);
  if (!g_plugin) {
    std::fprintf(stderr, "Plugin '%s' not loaded: %s\n", path.c_str(), failure.c_str());
    return;
  }
  g_plugin->attach(callbacks);
}

bool RunPluginOnce(const std::string& path, const CanvasCallbacks* callbacks, std::string& failure) {
  const std::shared_ptr<PluginApi> plugin = ImportPlugin(path, failure);
  if (!plugin) return false;
  plugin->attach(callbacks);
  plugin->run();
  return true;
}
