// Loading a plug-in library with boost.dll and running its exported object.
#include "ui/Plugin.h"

#include <boost/dll/import.hpp>
#include <boost/system/system_error.hpp>
#include <exception>

#include "platform/Platform.h"

std::string PlainPluginPath() { return std::string("plugins/plugin_plain") + PluginSuffix(); }

bool RunPluginOnce(const std::string& path, const CanvasCallbacks* callbacks, std::string& failure) {
  try {
    // The imported reference keeps the library loaded while it lives.
    boost::shared_ptr<PluginApi> plugin =
        boost::dll::import<PluginApi>(boost::dll::fs::path(path), PluginSymbol, boost::dll::load_mode::default_mode);
    plugin->attach(callbacks);
    plugin->run();
    return true;
  } catch (const std::exception& error) {
    failure = error.what();
    return false;
  }
}
