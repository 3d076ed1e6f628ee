// A frame's wait for the refresh thread's picture of its view: on a fake painter and clock, the
// hand-over of the real snapshot between two threads, and the screenshot frame of an engine.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <thread>
#include <vector>

#include "CapturedLog.h"
#include "FileText.h"
#include "TestPaths.h"
#include "app/EngineFixture.h"
#include "engine/SnapshotWait.h"
#include "ui/paint/RenderSnapshot.h"
#include "util/Canvas.h"
#include "util/CorvanLog.h"

namespace {
// A painter that publishes the pictures of its list at their times on a clock of its own, which only
// the waits move: the wait is checked without the wall clock.
struct ScriptedPainter {
  struct Picture {
    uint64_t atMs;
    bool ofTheView;
  };
  std::vector<Picture> pictures;
  uint64_t stopsAtMs = UINT64_MAX;  // the painter's end
  uint64_t now = 1000;
  size_t published = 0;             // pictures whose time has come
  size_t taken = 0;                 // pictures the frame has seen come
  bool holdsTheView = false;        // the picture taken last is of the view
  int waits = 0;

  void advanceTo(uint64_t ms) {
    now = ms;
    while (published < pictures.size() && pictures[published].atMs <= now) ++published;
  }
  bool takeShowsView() {
    if (taken < published) {
      holdsTheView = pictures[published - 1].ofTheView;  // the newest waits; older ones were swapped out
      taken = published;
    }
    return holdsTheView;
  }
  bool painterRunning() const { return now < stopsAtMs; }
  uint64_t nowMs() const { return now; }
  void waitForPicture(uint64_t ms) {
    ++waits;
    uint64_t until = now + ms;
    if (published < pictures.size()) until = std::min(until, pictures[published].atMs);
    until = std::min(until, std::max(now, stopsAtMs));
    advanceTo(until);
  }
};

struct WaitCase {
  const char* name;
  std::vector<ScriptedPainter::Picture> pictures;  // times after the frame began
  uint64_t stopsAfterMs;
  uint64_t boundMs;
  ViewPictureWait result;
  uint64_t waitedMs;
  int waits;
};
void PrintTo(const WaitCase& c, std::ostream* out) { *out << c.name; }

class ViewPictureWaits : public ::testing::TestWithParam<WaitCase> {};

TEST_P(ViewPictureWaits, EndWithThePictureOfTheViewThePaintersEndOrTheBound) {
  const WaitCase& c = GetParam();
  ScriptedPainter painter;
  for (const auto& picture : c.pictures) painter.pictures.push_back({painter.now + picture.atMs, picture.ofTheView});
  if (c.stopsAfterMs != UINT64_MAX) painter.stopsAtMs = painter.now + c.stopsAfterMs;
  const uint64_t began = painter.now;
  painter.advanceTo(began);
  EXPECT_EQ(WaitForViewPicture(painter, c.boundMs), c.result);
  EXPECT_EQ(painter.now - began, c.waitedMs);
  EXPECT_EQ(painter.waits, c.waits);
}

constexpr uint64_t kNever = UINT64_MAX;
INSTANTIATE_TEST_SUITE_P(
    Table, ViewPictureWaits,
    ::testing::Values(
        WaitCase{"waiting already", {{0, true}}, kNever, kViewPictureWaitMs, ViewPictureWait::Shown, 0, 0},
        WaitCase{"ordinary frame, quick pass", {{0, false}, {40, true}}, kNever, kViewPictureWaitMs,
                 ViewPictureWait::Shown, 40, 1},
        // The busy machine: the old view's picture, then the new one's after 600 ms.
        WaitCase{"ordinary frame, slow pass", {{0, false}, {100, false}, {600, true}}, kNever, kViewPictureWaitMs,
                 ViewPictureWait::TimedOut, 250, 2},
        WaitCase{"screenshot frame, slow pass", {{0, false}, {100, false}, {600, true}}, kNever,
                 kScreenshotPictureWaitMs, ViewPictureWait::Shown, 600, 2},
        WaitCase{"screenshot frame, no picture of the view", {{0, false}, {100, false}}, kNever,
                 kScreenshotPictureWaitMs, ViewPictureWait::TimedOut, kScreenshotPictureWaitMs, 2},
        WaitCase{"screenshot frame, painter ends", {{0, false}}, 300, kScreenshotPictureWaitMs,
                 ViewPictureWait::PainterStopped, 300, 1},
        WaitCase{"painter ended before", {{0, false}}, 0, kScreenshotPictureWaitMs, ViewPictureWait::PainterStopped,
                 0, 0},
        WaitCase{"last picture of the ended painter", {{0, false}, {200, true}}, 200, kScreenshotPictureWaitMs,
                 ViewPictureWait::Shown, 200, 1}));

// The real hand-over: a frame waiting for a picture wakes when the refresh thread swaps one in or ends.
class SnapshotHandOver : public ::testing::Test {
 protected:
  void SetUp() override {
    FreeSnapshotBuffers();  // no picture waits
    g_refreshRunning = true;
  }
  void TearDown() override {
    g_refreshRunning = false;
    FreeSnapshotBuffers();
  }
  // Starts a frame's wait and returns once it has begun (its outcome: whether a picture waits).
  std::future<bool> waitingFrame() {
    std::promise<void> begun;
    std::future<bool> frame = std::async(std::launch::async, [&begun] {
      begun.set_value();
      return WaitForSnapshot(kHangGuardMs);
    });
    begun.get_future().wait();
    return frame;
  }
  // The waits end at the sign; the guard only ends a broken hand-over (a wait of 20 s).
  static constexpr uint64_t kHangGuardMs = 20000;
  static constexpr auto kWokenWithin = std::chrono::seconds(15);
  // The frame may also come to its wait after the sign: a few rounds make sure one of them waits first.
  static constexpr int kRounds = 10;
};

TEST_F(SnapshotHandOver, AWaitingFrameWakesWhenAPictureIsSwappedIn) {
  for (int round = 0; round < kRounds; ++round) {
    FreeSnapshotBuffers();
    const auto began = std::chrono::steady_clock::now();
    std::future<bool> frame = waitingFrame();
    PublishSnapshot(round, 6);
    ASSERT_TRUE(frame.get());
    ASSERT_LT(std::chrono::steady_clock::now() - began, kWokenWithin);
    EXPECT_EQ(g_renderSnapshot.paintedX, round);
  }
}

TEST_F(SnapshotHandOver, AWaitingFrameWakesWhenTheRefreshThreadEnds) {
  for (int round = 0; round < kRounds; ++round) {
    g_refreshRunning = true;
    const auto began = std::chrono::steady_clock::now();
    std::future<bool> frame = waitingFrame();
    RefreshThreadEnded();
    ASSERT_FALSE(frame.get());
    ASSERT_LT(std::chrono::steady_clock::now() - began, kWokenWithin);
    EXPECT_FALSE(g_refreshRunning.load());
  }
}

TEST_F(SnapshotHandOver, APictureThatWaitsAlreadyOrAnEndedThreadNeedNoWait) {
  PublishSnapshot(0, 0);
  EXPECT_TRUE(WaitForSnapshot(kHangGuardMs));
  FreeSnapshotBuffers();
  RefreshThreadEnded();
  EXPECT_FALSE(WaitForSnapshot(kHangGuardMs));
}

// An engine whose refresh thread counts as running, but whose pictures the test publishes itself.
class ScreenshotFrames : public tn::test::RunningEngine {
 protected:
  void SetUp() override {
    RunningEngine::SetUp();
    engine_->view.clampMapOrigin();
    g_refreshRunning = true;
    ASSERT_TRUE(log_.open());
  }
  void TearDown() override {
    if (painter_.joinable()) painter_.join();
    g_refreshRunning = false;
    std::filesystem::remove_all(dir_);
    RunningEngine::TearDown();
  }
  // The refresh thread's red picture of the frame's view, published from another thread once the
  // ordinary frame's wait would have run out twice.
  void paintTheViewLate() {
    const SDL_Point origin = engine_->view.origin(), size = engine_->view.drawn();
    const auto at = std::chrono::steady_clock::now() + std::chrono::milliseconds(2 * kViewPictureWaitMs);
    painter_ = std::thread([origin, size, at] {
      std::this_thread::sleep_until(at);
      Canvas* back = g_renderSnapshot.back;
      back->width = uint32_t(size.x);
      back->height = uint32_t(size.y);
      std::fill_n(back->pixels, size_t(size.x) * size_t(size.y), 0xFF0000FFu);
      PublishSnapshot(origin.x, origin.y);
    });
  }
  // The share of the screenshot's pixels that are the picture's red.
  double redShare(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    EXPECT_NE(loaded, nullptr) << path;
    if (!loaded) return 0.0;
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    int red = 0;
    for (int y = 0; y < picture->h; ++y)
      for (int x = 0; x < picture->w; ++x) {
        const uint8_t* p = static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch + x * 3;
        red += p[0] > 200 && p[1] < 60 && p[2] < 60 ? 1 : 0;
      }
    const double share = double(red) / double(picture->w * picture->h);
    SDL_FreeSurface(picture);
    return share;
  }
  std::atomic<int32_t> running_{1};
  std::string dir_ = tn::test::MakeTempDir("tn-shot-wait");
  tn::test::CapturedLog log_;
  std::thread painter_;
};

// On a busy machine the picture of a new view comes later than an ordinary frame waits: the
// screenshot still shows it.
TEST_F(ScreenshotFrames, AScreenshotShowsThePictureOfItsViewThatCameLate) {
  engine_->screenshot.path = dir_ + "/late.png";
  paintTheViewLate();
  engine_->frame(running_);
  EXPECT_EQ(engine_->labels.message->text(), "Screenshot: " + dir_ + "/late.png\n");
  EXPECT_GT(redShare(dir_ + "/late.png"), 0.5);
  EXPECT_EQ(log_.text(), "");
}

// A picture that never comes: the wait ends at its bound, the screenshot is taken without the
// water, and the log says why.
TEST_F(ScreenshotFrames, AScreenshotWhosePictureNeverComesIsTakenWithoutItAndLogged) {
  engine_->screenshot.path = dir_ + "/none.png";
  engine_->frame(running_);
  EXPECT_EQ(engine_->labels.message->text(), "Screenshot: " + dir_ + "/none.png\n");
  EXPECT_LT(redShare(dir_ + "/none.png"), 0.05);
  const std::string text = log_.text();
  EXPECT_NE(text.find(" warn: Screenshot " + dir_ +
                      "/none.png: the refresh thread painted no picture of the view within 8 s; taken without it"),
            std::string::npos)
      << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}
}  // namespace
