// Running console lines between two ticks, and the queue that carries TCP lines to the main thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

#include "console/CmdParser.h"

// Runs the line with the parser inside the simulation's execute (under the simulation lock).
CommandResult ExecuteCommand(CmdParser& parser, const std::string& line);

// One waiting line; lives on the submitter's stack while it waits.
struct CommandRequest {
  CmdParser* parser;
  std::string line;
  std::string reply;
  CommandResult code = CommandResult::GoOn;
  bool taken = false;  // the main thread is running it; the submitter waits for it to be done
  bool done = false;
};

class CommandQueue {
 public:
  // Any thread but the main thread: queues the line and waits until it ran. False when the queue
  // is closed (before or while waiting); the line then never runs.
  bool submit(CmdParser& parser, const std::string& line, CommandResult& code, std::string& reply);
  // Main thread: runs every queued line, also those that arrive while draining.
  // Returns how many lines ran.
  int drain();
  // Main thread at shutdown: refuses every further line and wakes every waiter. Never reopens.
  void close();

 private:
  std::mutex mutex_;
  std::condition_variable condition_;
  std::deque<CommandRequest*> requests_;
  bool closed_ = false;
};

extern CommandQueue g_commandQueue;

bool SubmitCommand(CmdParser& parser, const std::string& line, CommandResult& code, std::string& reply);
// The number of lines that ran.
int DrainCommandQueue();
void CloseCommandQueue();
