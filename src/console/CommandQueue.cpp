// ExecuteCommand and the command queue from the network thread to the main thread.
#include "console/CommandQueue.h"

#include <algorithm>

#include "world/core/CA.h"

CommandQueue g_commandQueue;

CommandResult ExecuteCommand(CmdParser& parser, const std::string& line) {
  CommandResult result = CommandResult::GoOn;
  g_ca->execute([&] { result = parser.interpret(line, 0); });
  return result;
}

bool CommandQueue::submit(CmdParser& parser, const std::string& line, CommandResult& code, std::string& reply) {
  CommandRequest request{&parser, line, std::string(), CommandResult::GoOn, false, false};
  std::unique_lock lock(mutex_);
  if (closed_) return false;
  requests_.push_back(&request);
  condition_.wait(lock, [&] { return request.done || (closed_ && !request.taken); });
  if (!request.done) {
    // Closed before the main thread took it: withdraw it, so nobody touches it after we return.
    requests_.erase(std::remove(requests_.begin(), requests_.end(), &request), requests_.end());
    return false;
  }
  code = request.code;
  reply = std::move(request.reply);
  return true;
}

int CommandQueue::drain() {
  for (int ran = 0;; ++ran) {
    CommandRequest* request = nullptr;
    {
      std::lock_guard lock(mutex_);
      if (requests_.empty()) return ran;
      request = requests_.front();
      requests_.pop_front();
      request->taken = true;
    }
    // The queue mutex is never held while a command takes the simulation lock.
    const CommandResult code = ExecuteCommand(*request->parser, request->line);
    std::string reply = request->parser->console().output();
    {
      std::lock_guard lock(mutex_);
      request->code = code;
      request->reply = std::move(reply);
      request->done = true;
    }
    condition_.notify_all();
  }
}

void CommandQueue::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  condition_.notify_all();
}

bool SubmitCommand(CmdParser& parser, const std::string& line, CommandResult& code, std::string& reply) {
  return g_commandQueue.submit(parser, line, code, reply);
}

int DrainCommandQueue() { return g_commandQueue.drain(); }

void CloseCommandQueue() { g_commandQueue.close(); }
