// TCP file commands against files that are not theirs: outside the program's folders, ".." names, a
// text file, a password-like file; each is refused, no file changes and no reply quotes a file's line.
// The bare save and load name no file: they work on the map the program was started with, wherever it is.
// A screenshot goes into the folder checked when its line ran, also when that folder turns into a link.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ConsoleClient.h"
#include "FileText.h"
#include "MapFolder.h"
#include "RunningProgram.h"
#include "TestPaths.h"

namespace fs = std::filesystem;

namespace tn::test {
namespace {

const std::string kSecretLine = "root:$y$j9T$secret-hash:19000:0:99999:7:::";

struct FileRow {
  std::string name;
  std::string line;       // the command, with {out} for the outside folder and {data} for data/maps
  std::string replyHead;  // how the reply starts
};

std::string Expand(std::string text, const std::string& out, const std::string& data) {
  for (auto [key, value] : {std::pair<std::string, std::string>{"{out}", out}, {"{data}", data}}) {
    for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
  }
  return text;
}

const std::string kOutside = "a TCP client may only name files inside the program's data folder";
// Names no folder takes: refused as too long, the folder rule aside (lifting it would not help).
const std::string kTooLong = std::string(255, 'n');
const std::vector<FileRow> kRows = {
    {"save over a secret outside", "save {out}/secret.txt", "Can't save '{out}/secret.txt': " + kOutside},
    {"save a new map outside", "save {out}/new.map", "Can't save '{out}/new.map': " + kOutside},
    {"save over another map outside", "save {out}/world.map", "Can't save '{out}/world.map': " + kOutside},
    {"save through dot-dot", "save data/maps/../../../escape.map", "Can't save 'data/maps/../../../escape.map': " + kOutside},
    {"save over a text file inside", "save {data}/notes.txt", "Can't save '{data}/notes.txt': it is not a map file"},
    {"load a secret outside", "load {out}/secret.txt", "Can't load '{out}/secret.txt': " + kOutside},
    {"load through dot-dot", "load data/../../etc/passwd", "Can't load 'data/../../etc/passwd': " + kOutside},
    {"start a secret outside", "start {out}/secret.txt", "Starting '{out}/secret.txt'\nCan't start '{out}/secret.txt': " + kOutside},
    {"start a text file inside", "start {data}/notes.txt",
     "Starting '{data}/notes.txt'\nCan't start '{data}/notes.txt': line 1 is neither a command nor Lua"},
    {"start a password file inside", "start {data}/passwd",
     "Starting '{data}/passwd'\nCan't start '{data}/passwd': line 2 is neither a command nor Lua"},
    {"start through a link inside", "start {data}/link", "Starting '{data}/link'\nCan't start '{data}/link': " + kOutside},
    {"screenshot over a secret outside", "screenshot {out}/secret.txt",
     "Can't take a screenshot into '{out}/secret.txt': a TCP client may only write screenshots into "},
    {"screenshot through dot-dot", "screenshot {out}/shots/../secret.txt",
     "Can't take a screenshot into '{out}/shots/../secret.txt': a TCP client may only write screenshots into "},
    {"screenshot up from the program's folder", "screenshot ../x.png",
     "Can't take a screenshot into '../x.png': a TCP client may only write screenshots into "},
    // Inside the screenshot folder a picture replaces only a picture, and the reply says so.
    {"screenshot over a text file in the folder", "screenshot {out}/shots/notes.txt",
     "Can't take a screenshot into '{out}/shots/notes.txt': an existing file that is not a PNG picture"},
    {"save a name too long", "save " + kTooLong, "Can't save 'data/maps/" + kTooLong + ".map': File name too long\n"},
    {"load a name too long", "load " + kTooLong, "Can't load 'data/maps/" + kTooLong + ".map': File name too long\n"},
    {"save a name too long outside", "save {out}/" + kTooLong + ".map",
     "Can't save '{out}/" + kTooLong + ".map': File name too long\n"},
    {"screenshot a name too long", "screenshot {out}/shots/" + kTooLong + ".png",
     "Can't take a screenshot into '{out}/shots/" + kTooLong + ".png': File name too long\n"},
};

class TcpFileConfinementE2E : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new MapFolder("tn-confine");
    const std::string out = folder_->dir();
    fs::create_directory(out + "/shots");
    Secret(out + "/secret.txt", kSecretLine + "\n");
    Secret(out + "/shots/notes.txt", "shopping list\n");
    // Files in the program's own maps folder, each named for this run so parallel tests do not meet.
    data_ = new std::string(RuntimeDir() + "/data/maps/tn-confine-" + std::to_string(::getpid()));
    fs::create_directories(*data_);
    Secret(*data_ + "/notes.txt", "The quick brown fox\n");
    Secret(*data_ + "/passwd", "test\n" + kSecretLine + "\n");
    fs::create_symlink(out + "/secret.txt", *data_ + "/link");
    program_ = new RunningProgram(folder_->map(), {.environment = {{"TN_TCP_FILES", ""}, {"TEMP", out + "/shots"}},
                                                   .workingDir = out});
  }
  static void TearDownTestSuite() {
    {
      ConsoleClient closer(program_->port());
      EXPECT_EQ(closer.lastCommand("shutdown"), "Tarnvel shutdown. Bye!\n");
    }
    EXPECT_EQ(program_->finish(kFinishSeconds).status, 0);
    delete program_;
    std::error_code ignored;
    fs::remove_all(*data_, ignored);
    delete data_;
    delete folder_;
  }
  static void Secret(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
    ::chmod(path.c_str(), 0600);
  }
  // Every file of the test, its bytes and mode.
  static std::vector<std::string> Snapshot() {
    std::vector<std::string> all;
    for (const std::string& root : {folder_->dir(), *data_}) {
      for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.is_symlink()) continue;
        all.push_back(entry.path().string() + " " + std::to_string(int(entry.status().permissions())) + " " +
                      ReadFileText(entry.path().string()));
      }
    }
    std::sort(all.begin(), all.end());
    return all;
  }

  static MapFolder* folder_;
  static std::string* data_;
  static RunningProgram* program_;
};
MapFolder* TcpFileConfinementE2E::folder_ = nullptr;
std::string* TcpFileConfinementE2E::data_ = nullptr;
RunningProgram* TcpFileConfinementE2E::program_ = nullptr;

TEST_F(TcpFileConfinementE2E, EveryRowIsRefusedAndNoFileChanges) {
  const std::string out = folder_->dir();
  const std::string data = "data/maps/" + fs::path(*data_).filename().string();
  ConsoleClient client(program_->port());
  ASSERT_TRUE(client.connected()) << program_->output();
  for (const FileRow& row : kRows) {
    SCOPED_TRACE(row.name);
    const std::vector<std::string> before = Snapshot();
    const std::string reply = client.command(Expand(row.line, out, data));
    EXPECT_TRUE(reply.starts_with(Expand(row.replyHead, out, data))) << reply;
    EXPECT_EQ(reply.find("secret-hash"), std::string::npos) << reply;
    EXPECT_EQ(reply.find("quick brown"), std::string::npos) << reply;
    // A frame later a screenshot would have been written.
    EXPECT_EQ(client.command("test"), "64/32\n");
    EXPECT_EQ(Snapshot(), before);
  }
  EXPECT_FALSE(fs::exists(RuntimeDir() + "/../x.png"));
  // Inside the data folder a save goes on, also under the longest name the folder takes.
  EXPECT_EQ(client.command("save " + data + "/ok.map"), "'" + data + "/ok.map' saved\n");
  const std::string longest = data + "/" + std::string(251, 'l') + ".map";
  EXPECT_EQ(client.command("save " + longest), "'" + longest + "' saved\n");
  EXPECT_EQ(client.command("load " + longest), "'" + longest + "' loaded\n");
}

TEST_F(TcpFileConfinementE2E, BareSaveAndLoadWorkOnTheStartedMapOutsideData) {
  // A program of its own: a save under a name in another test makes that file the shared one's map.
  MapFolder folder("tn-confine-bare");
  const std::string map = folder.map();
  RunningProgram program(map, {.environment = {{"TN_TCP_FILES", ""}}, .workingDir = folder.dir()});
  ConsoleClient client(program.port());
  ASSERT_TRUE(client.connected()) << program.output();
  const std::string before = ReadFileText(map);
  struct Row {
    std::string line, reply;
  };
  const Row rows[] = {
      {"set field 0 3 3 23", "Setting tile 23 on layer 0 of position 3:3\n"},
      {"save", "'" + map + "' saved\n"},
      {"load", "'" + map + "' loaded\n"},
      {"reload", "'" + map + "' reloaded\n"},
      // A name is still confined, also the map's own path.
      {"save " + map, "Can't save '" + map + "': " + kOutside + " (TN_TCP_FILES=any lifts this)\n"},
      {"load " + map, "Can't load '" + map + "': " + kOutside + " (TN_TCP_FILES=any lifts this)\n"},
  };
  for (const Row& row : rows) EXPECT_EQ(client.command(row.line), row.reply) << row.line;
  EXPECT_NE(ReadFileText(map), before) << "the bare save wrote the started map";
  EXPECT_EQ(client.lastCommand("shutdown"), "Tarnvel shutdown. Bye!\n");
  EXPECT_EQ(program.finish(kFinishSeconds).status, 0);
}

TEST_F(TcpFileConfinementE2E, AScreenshotGoesIntoTheFolderCheckedWhenItsLineRan) {
  const std::string shots = folder_->dir() + "/shots";
  const std::string elsewhere = folder_->dir() + "/elsewhere";
  fs::create_directory(elsewhere);
  fs::create_directory(shots + "/flip");
  fs::create_symlink(elsewhere, shots + "/flip-link");
  // Swaps the folder and the link as fast as it can while the lines run and the frames write.
  std::atomic<bool> flipping{true};
  std::thread flipper([&] {
    while (flipping) {
      renameat2(AT_FDCWD, (shots + "/flip").c_str(), AT_FDCWD, (shots + "/flip-link").c_str(), RENAME_EXCHANGE);
    }
  });
  ConsoleClient client(program_->port());
  ASSERT_TRUE(client.connected()) << program_->output();
  int taken = 0;
  for (int i = 0; i < 40; ++i) {
    const std::string path = shots + "/flip/picture-" + std::to_string(i) + ".png";
    const std::string reply = client.command("screenshot " + path);
    if (reply == "Screenshot: " + path + " (next frame)\n") {
      ++taken;
    } else {
      EXPECT_TRUE(reply.starts_with("Can't take a screenshot into '" + path +
                                    "': a TCP client may only write screenshots into "))
          << reply;
    }
    EXPECT_EQ(client.command("test"), "64/32\n");  // a frame later the picture is written
  }
  flipping = false;
  flipper.join();
  EXPECT_EQ(client.command("test"), "64/32\n");
  EXPECT_GT(taken, 0);
  // Nothing outside the checked folder; the pictures the replies promised are in it (wherever it is now).
  EXPECT_TRUE(fs::is_empty(elsewhere));
  const std::string real = fs::is_symlink(shots + "/flip") ? shots + "/flip-link" : shots + "/flip";
  int written = 0;
  for (int wait = 0; wait < 1200 && written < taken; ++wait) {
    if (wait > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    written = 0;
    for (const auto& entry : fs::directory_iterator(real)) written += entry.path().extension() == ".png" ? 1 : 0;
  }
  EXPECT_EQ(written, taken);
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

}  // namespace
}  // namespace tn::test
