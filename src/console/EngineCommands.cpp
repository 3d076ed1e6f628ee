// Engine console commands: plain, sound, screenshot.
#include <algorithm>
#include <cmath>

#include "console/CommandHost.h"
#include "console/CommandsSupport.h"
#include "console/ConsoleCommands.h"
#include "console/FileAccess.h"
#include "ui/plugin/Plugin.h"
#include "ui/sound/AmbientWaterSound.h"
#include "ui/window/SaveScreenshot.h"
#include "ui/window/ScreenshotPath.h"
#include "util/Canvas.h"

CommandResult CommandPlain(CommandCall& call) {
  const std::string path = PlainPluginPath();
  std::string failure;
  if (RunPluginOnce(path, &g_canvasCallbacks, failure)) {
    call.console().print("Plain");
  } else {
    call.console().print("Plain: cannot load the plug-in '%s': %s", path.c_str(), failure.c_str());
  }
  return CommandResult::GoOn;
}

CommandResult CommandSound(CommandCall& call) {
  AmbientWaterSound& sound = g_commandHost->waterSound();
  if (call.count() >= 2) {
    const std::string& how = call.words[1];
    if (how == "on") {
      sound.enabled = true;
    } else if (how == "off") {
      sound.enabled = false;
    } else {
      // A volume beyond the range is bent into it: 250 is full volume, -5 silence.
      sound.volume = std::clamp(tn::WordToInt(how), 0, 100) / 100.0;
    }
  }
  call.console().print("Water sound: %s, volume %d%%, loop %.2f, %d drops played%s", sound.enabled ? "on" : "off",
                       int(std::lround(sound.volume * 100.0)), sound.loopLevel, int(sound.dropsPlayed),
                       g_commandHost->soundAvailable() ? "" : " (no audio device)");
  return CommandResult::GoOn;
}

CommandResult CommandScreenshot(CommandCall& call) {
  const std::string path = call.count() >= 2 ? call.words[1] : ScreenshotPath();
  // Like a map's name: such a name would reach the log and every listing of the folder.
  if (HoldsControlCharacter(path)) {
    call.console().print("Can't take a screenshot into '%s': a file name may not hold control characters",
                         EscapeControlBytes(path).c_str());
    return CommandResult::GoOn;
  }
  // The folder is resolved once, now, and the picture is written into it at the frame: a folder of the
  // path replaced by a link meanwhile changes nothing.
  ScreenshotFolder folder;
  // What is checked is the folder as opened, the one the picture goes into; the path only when it has none.
  const std::string written = folder.open(path) ? folder.resolvedPath() + "/" + folder.fileName() : path;
  std::string refused = tn::console::RefuseFileForParser(call.parser, written, tn::console::FileUse::Screenshot);
  // What the frame would refuse is said now, in the reply, instead of a promise that no picture keeps;
  // the frame checks again.
  if (refused.empty()) refused = ScreenshotRefusal(folder);
  if (!refused.empty()) {
    call.console().print("Can't take a screenshot into '%s': %s", path.c_str(), refused.c_str());
    return CommandResult::GoOn;
  }
  // Without a window no frame takes the picture, and nothing is promised.
  if (!g_commandHost->takeScreenshot(path, std::move(folder))) return CommandResult::GoOn;
  call.console().print("Screenshot: %s (next frame)", path.c_str());
  return CommandResult::GoOn;
}
