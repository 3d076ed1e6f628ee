// The plug-in: loading and its failures, one attach at start, attach then run per "plain", clipped drawing,
// and the sample plug-in's picture.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <boost/dll/shared_library.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "ScopedEnv.h"
#include "TestPaths.h"
#include "WorkingDirectory.h"
#include "console/CmdParser.h"
#include "console/CommandQueue.h"
#include "engine/TarnvelEngine.h"
#include "ui/plugin/Plugin.h"
#include "util/Canvas.h"

namespace fs = std::filesystem;

namespace tn::test {
namespace {

// The recording plug-in's own report, read through a reference of the test's own to the same library file.
class Recorder {
 public:
  explicit Recorder(const std::string& path) : library_(path) {}
  // The first call looks the symbol up by name and the second runs it. Nothing checks the
  // signature given here against the library's, so the two must be changed together.
  std::string calls() { return library_.get<const char*()>("recorded_calls")(); }
  const CanvasCallbacks* attached() { return library_.get<const CanvasCallbacks*()>("attached_callbacks")(); }
  void forget() { library_.get<void()>("forget_calls")(); }
  // Tells the plug-in how large the canvas is, so that it can plot at the corners and beyond the
  // edges.
  void aimAt(int width, int height) { library_.get<void(int, int)>("set_canvas_size")(width, height); }

 private:
  boost::dll::shared_library library_;
};

// Reads in binary and gives an empty string if the file can't be opened, which is why the caller
// checks the size before it writes into the bytes.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PluginLoading, LibrariesThatCannotBeLoadedAreReportedWithTheLoadersReason) {
  TempFolder folder("tn-plugin");
  const std::string text = folder.path() + "/text.so";
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before
  // anything tries to load it.
  std::ofstream(text) << "not a shared library";
  // The recording plug-in built for another machine: the ELF header names AArch64.
  std::string foreign = Bytes(TN_RECORDING_PLUGIN);
  ASSERT_GT(foreign.size(), 20u);
  // Bytes 18 and 19 hold the ELF machine number, low byte first: 0x00B7 is AArch64. The rest of
  // the file stays whole, so it gets as far as the loader and fails there.
  foreign[18] = char(0xB7);
  foreign[19] = 0;
  const std::string otherArchitecture = folder.path() + "/aarch64.so";
  std::ofstream(otherArchitecture, std::ios::binary) << foreign;

  struct Case {
    std::string path;
    const char* reason;
  };
  // Cut short: the loader would map past the end of the file and die of SIGBUS.
  const std::string whole = Bytes(TN_RECORDING_PLUGIN);
  const std::string cut = folder.path() + "/cut.so";
  std::ofstream(cut, std::ios::binary) << whole.substr(0, whole.size() / 2);
  const std::string fifo = folder.path() + "/fifo.so";
  // Opening a FIFO to read waits until someone writes, so the file's type has to be checked before
  // it is opened, or this test would hang.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

  // The last two rows get further than the others: one fails in the loader itself, the other loads
  // but lacks the object looked up in it.
  const Case cases[] = {
      {folder.path() + "/missing.so", "No such file or directory"},
      {text, "not a 64-bit shared library"},
      {cut, "cut short"},
      {fifo, "not a regular file"},
      {otherArchitecture, "load() failed"},
      {TN_NO_OBJECT_PLUGIN, "get() failed"},
  };
  for (const Case& c : cases) {
    std::string failure;
    EXPECT_EQ(ImportPlugin(c.path, failure), nullptr) << c.path;
    EXPECT_NE(failure.find(c.reason), std::string::npos) << c.path << ": " << failure;
    // Emptied so that the second check can't pass on the message left by ImportPlugin.
    failure.clear();
    EXPECT_FALSE(RunPluginOnce(c.path, &g_canvasCallbacks, failure)) << c.path;
    EXPECT_NE(failure.find(c.reason), std::string::npos) << c.path << ": " << failure;
  }
}

// A canvas of the test's own in place of the program's.
class OwnCanvas : public ::testing::Test {
 protected:
  void SetUp() override {
    // The plot callbacks take no canvas and draw on the global one, so the global is swapped for
    // the test and put back in TearDown.
    saved_ = g_canvas;
    g_canvas = CanvasCreate(kWidth, kHeight);
    ASSERT_NE(g_canvas, nullptr);
  }
  void TearDown() override {
    CanvasFree(g_canvas);
    g_canvas = saved_;
  }
  uint32_t pixel(int x, int y) const { return g_canvas->pixels[y * kWidth + x]; }
  int drawn() const {
    int count = 0;
    for (uint32_t i = 0; i < kWidth * kHeight; ++i) count += g_canvas->pixels[i] != 0;
    return count;
  }

  static constexpr uint32_t kWidth = 642, kHeight = 482;
  // A table of its own, at another address than g_canvasCallbacks, so a test can tell which of the
  // two the plug-in was given.
  const CanvasCallbacks callbacks_{CanvasSetPixel, CanvasClear};

 private:
  Canvas* saved_ = nullptr;
};

TEST_F(OwnCanvas, EachRunAttachesThenRunsAndPlotsOutsideTheCanvasAreIgnored) {
  // Holding the library open here keeps its record alive between runs; otherwise a run that
  // unloads the plug-in could lose it.
  Recorder recorder(TN_RECORDING_PLUGIN);
  recorder.forget();
  recorder.aimAt(int(kWidth), int(kHeight));
  std::string failure;
  ASSERT_TRUE(RunPluginOnce(TN_RECORDING_PLUGIN, &callbacks_, failure)) << failure;
  EXPECT_EQ(recorder.calls(), "attach;run;");
  EXPECT_EQ(recorder.attached(), &callbacks_);
  ASSERT_TRUE(RunPluginOnce(TN_RECORDING_PLUGIN, &callbacks_, failure)) << failure;
  // The second run attaches again: each one starts from the beginning, whatever was attached
  // before.
  EXPECT_EQ(recorder.calls(), "attach;run;attach;run;");
  // Only the two corners inside: every plot beyond an edge was dropped.
  EXPECT_EQ(pixel(0, 0), 0x11223344u);
  EXPECT_EQ(pixel(kWidth - 1, kHeight - 1), 0x55667788u);
  EXPECT_EQ(drawn(), 2);
}

TEST_F(OwnCanvas, TheSamplePluginPaintsARainbowOverTheView) {
  std::string failure;
  ASSERT_TRUE(RunPluginOnce(RuntimeDir() + "/plugins/plugin_plain.so", &callbacks_, failure)) << failure;
  // A half ring between radii 155 and 188 holds about pi / 2 * (188 * 188 - 155 * 155) = 17,780
  // pixels, so 10,000 leaves room for the edges.
  EXPECT_GT(drawn(), 10000);
  // The arc's top: red outside, violet inside, see-through; nothing at its centre or below it.
  EXPECT_EQ(pixel(330, 330 - 188), 0xE8303096u);
  EXPECT_EQ(pixel(330, 330 - 155), 0x9040C096u);
  EXPECT_EQ(pixel(330, 330 - 100), 0u);
  for (uint32_t x = 0; x < kWidth; ++x) EXPECT_EQ(pixel(int(x), 331), 0u) << x;
}

// An engine started in a copy of the runtime tree whose plugins/plugin_plain.so is the given file, if any.
class StartPlugin : public ::testing::Test {
 protected:
  void start(const std::string& pluginFile) {
    fs::copy(fs::path(RuntimeDir()) / "data", fs::path(folder_.path()) / "data", fs::copy_options::recursive);
    fs::create_directory(fs::path(folder_.path()) / "plugins");
    if (!pluginFile.empty()) fs::copy_file(pluginFile, folder_.path() + "/plugins/plugin_plain.so");
    // The plug-in's path is relative, so the working directory has to be the copied tree before
    // the engine starts.
    directory_ = std::make_unique<ScopedDirectory>(folder_.path());
    engine_ = std::make_unique<TarnvelEngine>();
    // Both globals point at the engine or into it, so they are set before init and must be cleared
    // again when it goes.
    g_engine = engine_.get();
    g_commandHost = &engine_->commandHost;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // Output is captured around init alone, so out_ and err_ hold just what the start printed.
    engine_->init(640, 480, nullptr, 0);
    out_ = ::testing::internal::GetCapturedStdout();
    err_ = ::testing::internal::GetCapturedStderr();
  }
  // The plug-in goes before the engine, and the command host is pointed elsewhere because the old
  // one was part of the engine. The working directory is left last. One test calls this by hand,
  // so it must bear running twice in a row.
  void TearDown() override {
    g_plugin.reset();
    engine_.reset();
    g_commandHost = &NoWindowCommandHost();
    g_engine = nullptr;
    CloseMediaSystems();
    directory_.reset();
  }
  // Runs the command as typed input would and returns what it printed to the parser's console.
  std::string plain() {
    CmdParser parser(false);
    ExecuteCommand(parser, "plain");
    return parser.console().output();
  }

  // Members are built in this order: the dummy drivers are set before any engine exists, so no
  // display or sound device is needed.
  ScopedEnv video_{"SDL_VIDEODRIVER", "dummy"};
  ScopedEnv audio_{"SDL_AUDIODRIVER", "dummy"};
  TempFolder folder_{"tn-plugin-start"};
  std::unique_ptr<ScopedDirectory> directory_;
  std::unique_ptr<TarnvelEngine> engine_;
  std::string out_, err_;
};

TEST_F(StartPlugin, IsAttachedOnceAtStartAndRunOnlyByPlain) {
  start(TN_RECORDING_PLUGIN);
  EXPECT_EQ(out_, "Found plugin 'plugins/plugin_plain.so'\n");
  EXPECT_EQ(err_, "");
  ASSERT_NE(g_plugin, nullptr);
  Recorder recorder("plugins/plugin_plain.so");  // the engine's copy, the same library
  // Attached at the start, but not run: running is left to the command.
  EXPECT_EQ(recorder.calls(), "attach;");
  EXPECT_EQ(recorder.attached(), &g_canvasCallbacks);
  EXPECT_EQ(g_canvasCallbacks.plot, &CanvasSetPixel);
  EXPECT_EQ(g_canvasCallbacks.clear, &CanvasClear);

  recorder.aimAt(int(g_canvas->width), int(g_canvas->height));
  EXPECT_EQ(plain(), "Plain\n");
  // The first attach is the start's; each plain then adds an attach and a run of its own.
  EXPECT_EQ(recorder.calls(), "attach;attach;run;");
  EXPECT_EQ(g_canvas->pixels[0], 0x11223344u);
  EXPECT_EQ(plain(), "Plain\n");
  EXPECT_EQ(recorder.calls(), "attach;attach;run;attach;run;");
}

TEST_F(StartPlugin, WithoutTheFileNothingIsSaidAndNothingLoaded) {
  start("");
  EXPECT_EQ(out_.find("plugin"), std::string::npos) << out_;
  // Searching for "lugin" finds the word with a small or a capital p.
  EXPECT_EQ(err_.find("lugin"), std::string::npos) << err_;
  EXPECT_EQ(g_plugin, nullptr);
  EXPECT_NE(g_window, nullptr);
}

TEST_F(StartPlugin, ABrokenPluginIsReportedAndTheProgramStartsAllTheSame) {
  // One file is a real library without the plug-in object, the other is no library at all.
  for (const std::string& broken : {std::string(TN_NO_OBJECT_PLUGIN), RuntimeDir() + "/data/tiles.png"}) {
    SCOPED_TRACE(broken);
    start(broken);
    EXPECT_EQ(out_, "Found plugin 'plugins/plugin_plain.so'\n");
    // rfind with position 0 can only match at the very beginning, so this checks the prefix; the
    // loader's reason after it is left open.
    EXPECT_EQ(err_.rfind("WARN: Plugin 'plugins/plugin_plain.so' not loaded: ", 0), 0u) << err_;
    EXPECT_EQ(g_plugin, nullptr);
    EXPECT_NE(g_window, nullptr);
    EXPECT_NE(engine_->screen.canvasTexture, nullptr);
    // The command tries the file again by itself, so it reports the failure anew although the
    // start has already done so.
    const std::string reply = plain();
    EXPECT_EQ(reply.rfind("Plain: cannot load the plug-in 'plugins/plugin_plain.so': ", 0), 0u)
        << reply;
    // Ends this round's engine so that start can run again in the same folder. The copied trees
    // have to go as well, since copying onto files that exist fails.
    TearDown();
    fs::remove_all(folder_.path() + "/data");
    fs::remove_all(folder_.path() + "/plugins");
  }
}

}  // namespace
}  // namespace tn::test
