// A host for screenplays without a window: a view, a small toolbar and canned console replies.
#pragma once

#include <map>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

#include "screenplay/DemoRunner.h"

// Lets a DemoRunner play a screenplay in a test without a real window. A test fills a Record with
// the view, the button places, the entries and the replies it wants, and the runner reads them
// back through the DemoHost methods. What the runner changes, such as scrolling, zooming, the
// system cursor or commands, goes into the same Record, where the test can check it afterwards. A
// Record passed in must therefore outlive the host.
struct FakeToolbarEntry {
  std::string caption;
  SDL_Rect rect;
};

class FakeDemoHost : public DemoHost {
 public:
  struct Record {
    double viewX = 0.0, viewY = 0.0, zoom = 1.0;
    bool cursorShown = true;
    // Keeps each scrollTo call in order, while viewX and viewY hold just the last target.
    std::vector<std::pair<double, double>> scrolls;
    std::vector<std::tuple<double, int, int>> zooms;
    std::vector<std::string> commands;
    bool toolbarShown = true;
    int openToolRow = -1;
    std::vector<FakeToolbarEntry> tools, subChoices, species;
    SDL_Rect toolbarArea{0, 0, 0, 0};
    SDL_Rect speedButton{0, 0, 0, 0};
    bool minimapShown = false;
    SDL_Rect minimap{0, 0, 0, 0};
    // Replies and results are looked up by the complete command line, not by its first word.
    std::map<std::string, std::string> replies;
    std::map<std::string, CommandResult> results;
  };

  // The record stays with the test; the runner owns the host.
  explicit FakeDemoHost(Record* record = nullptr) : record_(record ? record : &own_) {}

  bool hasWindow() const override { return true; }
  uint32_t windowId() const override { return 7; }
  void showSystemCursor(bool shown) override { record_->cursorShown = shown; }
  double viewX() const override { return record_->viewX; }
  double viewY() const override { return record_->viewY; }
  double zoomFactor() const override { return record_->zoom; }
  void scrollTo(double x, double y) override {
    record_->viewX = x;
    record_->viewY = y;
    record_->scrolls.emplace_back(x, y);
  }
  void zoomTo(double factor, int windowX, int windowY) override {
    record_->zoom = factor;
    record_->zooms.emplace_back(factor, windowX, windowY);
  }
  bool toolbarShown() const override { return record_->toolbarShown; }
  int toolIndexByName(const std::string& caption) const override { return Find(record_->tools, caption); }
  // The row must be a valid index, so a -1 from toolIndexByName has to be ruled out first.
  SDL_Rect toolRect(int row) const override { return record_->tools[row].rect; }
  int openToolRow() const override { return record_->openToolRow; }
  int subChoiceByName(const std::string& caption) const override { return Find(record_->subChoices, caption); }
  SDL_Rect subChoiceRect(int index) const override { return record_->subChoices[index].rect; }
  int speciesByName(const std::string& caption) const override { return Find(record_->species, caption); }
  SDL_Rect speciesRect(int index) const override { return record_->species[index].rect; }
  int subChoiceAt(int x, int y) const override {
    for (std::size_t i = 0; i < record_->subChoices.size(); ++i)
      if (Inside(record_->subChoices[i].rect, x, y)) return int(i);
    return -1;
  }
  bool isOverToolbar(int x, int y) const override { return Inside(record_->toolbarArea, x, y); }
  // With the default empty rectangle this gives -1 everywhere.
  int speedButtonAt(int x, int y) const override { return Inside(record_->speedButton, x, y) ? 0 : -1; }
  bool minimapShown() const override { return record_->minimapShown; }
  SDL_Rect minimapRect() const override { return record_->minimap; }
  // The line is recorded before the lookup, so unknown commands show up too; they get an empty
  // reply and GoOn. The reply pointer must not be null.
  CommandResult runCommand(const std::string& line, std::string* reply) override {
    record_->commands.push_back(line);
    auto text = record_->replies.find(line);
    *reply = text == record_->replies.end() ? "" : text->second;
    auto result = record_->results.find(line);
    return result == record_->results.end() ? CommandResult::GoOn : result->second;
  }

 private:
  // Right and lower edges are exclusive: x = 10 with w = 5 covers 10 to 14, and a rectangle of
  // size 0 holds no point.
  static bool Inside(const SDL_Rect& r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }
  // Captions must match exactly, and the first of two equal ones wins.
  static int Find(const std::vector<FakeToolbarEntry>& entries, const std::string& caption) {
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].caption == caption) return int(i);
    return -1;
  }

  Record own_;
  Record* record_;
};
