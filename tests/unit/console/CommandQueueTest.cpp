// ExecuteCommand and the command queue between a submitting thread and the main thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "console/CommandQueue.h"

namespace {

// Checks that a line submitted on one thread runs on the thread that drains the queue, and that
// its result and reply travel back to the submitter. submit() waits until its line has run, or
// returns false once the queue is closed. The helper therefore submits from a second thread while
// the test's own thread plays the main loop.
struct Answer {
  bool ran = false;
  CommandResult code = CommandResult::GoOn;
  std::string reply;
};

// Submits the lines one after another from another thread, as the network thread does.
std::vector<Answer> SubmitFromAnotherThread(CommandQueue& queue, CmdParser& parser,
                                            const std::vector<std::string>& lines) {
  // Sized before the thread starts, so the submitter fills existing elements and the vector never
  // reallocates; they are read only after join().
  std::vector<Answer> answers(lines.size());
  std::atomic<bool> finished{false};
  std::thread submitter([&] {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      answers[i].ran = queue.submit(parser, lines[i], answers[i].code, answers[i].reply);
    }
    finished = true;
  });
  // Draining must go on until the last answer is in, since the submitter waits in submit() for
  // each line.
  while (!finished) {
    queue.drain();
    std::this_thread::yield();
  }
  submitter.join();
  return answers;
}

TEST(ExecuteCommand, RunsTheLineThroughTheSimulation) {
  CmdParser parser(false);
  EXPECT_EQ(ExecuteCommand(parser, "shutdown"), CommandResult::EndProgram);
  EXPECT_EQ(parser.console().output(), "Tarnvel shutdown. Bye!\n");
}

TEST(CommandQueue, LinesRunInOrderEachWithItsOwnReply) {
  CommandQueue queue;
  CmdParser parser(false);
  const std::vector<Answer> answers =
      SubmitFromAnotherThread(queue, parser, {"test", "dummy", "quit", "help zz", "shutdown"});
  const Answer expected[] = {
      {true, CommandResult::GoOn, "64/32\n"},
      {true, CommandResult::GoOn, ""},
      {true, CommandResult::EndConnection, ""},
      {true, CommandResult::GoOn, "Help for 'zz' not available.\n"},
      {true, CommandResult::EndProgram, "Tarnvel shutdown. Bye!\n"},
  };
  ASSERT_EQ(answers.size(), std::size(expected));
  for (std::size_t i = 0; i < answers.size(); ++i) {
    EXPECT_TRUE(answers[i].ran) << i;
    EXPECT_EQ(answers[i].code, expected[i].code) << i;
    EXPECT_EQ(answers[i].reply, expected[i].reply) << i;
  }
}

TEST(CommandQueue, ClosedQueueRefusesAtOnceAndRunsNothing) {
  CommandQueue queue;
  CmdParser parser(false);
  queue.close();
  // A value that "test" would not give, so a write by the refused submit() would show.
  CommandResult code = CommandResult::EndProgram;
  std::string reply = "untouched";
  EXPECT_FALSE(queue.submit(parser, "test", code, reply));
  EXPECT_EQ(code, CommandResult::EndProgram);
  EXPECT_EQ(reply, "untouched");
  queue.drain();
  EXPECT_EQ(parser.console().output(), "");
}

TEST(CommandQueue, ClosingWithdrawsAWaitingLine) {
  CommandQueue queue;
  CmdParser parser(false);
  // Starts as true, so the check below passes only if submit() really returned false.
  bool ran = true;
  std::thread submitter([&] {
    CommandResult code;
    std::string reply;
    ran = queue.submit(parser, "test", code, reply);
  });
  // Whether the line was queued yet or not, closing ends the wait and the line never runs.
  queue.close();
  submitter.join();
  // A line still left in the queue would run now and put "64/32" into the output.
  queue.drain();
  EXPECT_FALSE(ran);
  EXPECT_EQ(parser.console().output(), "");
}

}  // namespace
