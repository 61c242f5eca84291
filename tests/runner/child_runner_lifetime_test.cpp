/*
 * Checks how a runner's view of its tool changes as tools are started, ended, replaced and
 * dropped. Scripts that hang or spawn supply a tool that will not end by itself and a grandchild
 * that outlives it, so ending is checked on both processes. An end that may come a little later is
 * polled with WaitUntil, while one that the call itself must have waited for is checked at once.
 * The exit status is then followed through the same kinds of ending.
 */
#include <gtest/gtest.h>
#include <sys/types.h>

#include <vector>

#include "child_runner.h"
#include "runner_test_helpers.h"
#include "tool_sandbox.h"
#include "wait_until.h"

namespace zandrel {
namespace {

using test::ChildProcesses;
using test::ProcessAlive;
using test::WaitUntil;

TEST_F(ChildRunnerLifetimeTest, NothingHasEndedBeforeTheFirstStart) {
  ChildRunner runner;
  EXPECT_FALSE(runner.ChildHasEnded());
  EXPECT_FALSE(runner.ChildStillActive());
  // With no child to act on, this call must change nothing: the runner still reports that no child
  // has ended.
  runner.TerminateChild();
  EXPECT_FALSE(runner.ChildHasEnded());
  EXPECT_EQ(runner.ReadChildOutput(), "");
}

TEST_F(ChildRunnerLifetimeTest, TerminateEndsAHungToolAndWhatItStarted) {
  sandbox_.SetScript(kQuorvex, "spawn\nhang\n");
  ChildRunner runner;
  ASSERT_TRUE(Start(runner));
  // The argument is the number of the tool's run, so 1 asks for the process spawned by the first
  // start.
  const pid_t grandchild = SpawnedChild(1);
  ASSERT_GT(grandchild, 0);
  EXPECT_TRUE(ProcessAlive(grandchild));
  EXPECT_TRUE(runner.ChildStillActive());
  EXPECT_FALSE(runner.ChildHasEnded());

  runner.TerminateChild();
  EXPECT_TRUE(WaitUntil([&] { return runner.ChildHasEnded(); }, "the tool to end"));
  EXPECT_FALSE(runner.ChildStillActive());
  // The tool's end does not prove the grandchild's, so the grandchild is polled separately by its
  // own pid.
  EXPECT_TRUE(WaitUntil([&] { return !ProcessAlive(grandchild); }, "the tool's child to end"));
  runner.TerminateChild();  // again, on an ended child
  EXPECT_TRUE(runner.ChildHasEnded());
}

TEST_F(ChildRunnerLifetimeTest, TerminateEndsWhatAnEndedToolLeftRunning) {
  sandbox_.SetScript(kQuorvex, "spawn\nexit 0\n");
  ChildRunner runner;
  ASSERT_TRUE(Start(runner));
  ASSERT_TRUE(WaitUntil([&] { return runner.ChildHasEnded(); }, "the tool to end"));
  // The tool has already ended here, so only a runner that still reaches the tool's descendants
  // can end this process.
  const pid_t grandchild = SpawnedChild(1);
  ASSERT_GT(grandchild, 0);
  EXPECT_TRUE(ProcessAlive(grandchild));

  runner.TerminateChild();
  EXPECT_TRUE(WaitUntil([&] { return !ProcessAlive(grandchild); }, "the tool's child to end"));
}

// The two scripts cover an earlier child that may end by itself and one that never would. In the
// second case the failed start must itself have ended the running tool, since nothing here calls
// TerminateChild.
TEST_F(ChildRunnerLifetimeTest, AFailedStartLeavesTheEarlierChildCurrentAndEnded) {
  for (const char* first_script : {"exit 0\n", "hang\n"}) {
    SCOPED_TRACE(first_script);
    sandbox_.SetScript(kQuorvex, first_script);
    ChildRunner runner;
    ASSERT_TRUE(Start(runner));
    EXPECT_FALSE(runner.StartChild(CommandFor(sandbox_.AppDir() + "missing.dll")));
    EXPECT_TRUE(runner.ChildHasEnded());
    EXPECT_FALSE(runner.ChildStillActive());
    EXPECT_EQ(ChildProcesses(), std::vector<pid_t>());
  }
}

TEST_F(ChildRunnerLifetimeTest, ReleasingARunningToolEndsItAndWhatItStarted) {
  // The last argument picks the run a script is for: the first and third starts hang with a
  // grandchild, the second prints and ends.
  sandbox_.SetScript(kQuorvex, "spawn\nhang\n", 1);
  sandbox_.SetScript(kQuorvex, "print second\\n\n", 2);
  sandbox_.SetScript(kQuorvex, "spawn\nhang\n", 3);
  // Declared outside the block so the pids can still be checked once the runner has been
  // destroyed.
  pid_t third_tool = -1;
  pid_t third_grandchild = -1;
  {
    ChildRunner runner;
    ASSERT_TRUE(Start(runner));
    const pid_t first_tool = OnlyChildProcess();
    const pid_t first_grandchild = SpawnedChild(1);
    ASSERT_GT(first_tool, 0);
    ASSERT_GT(first_grandchild, 0);

    // Starting the next tool releases the running one.
    ASSERT_TRUE(Start(runner));
    // Checked without polling, because the second start may return only after the first tool is
    // gone; the grandchild is allowed a moment longer.
    EXPECT_FALSE(ProcessAlive(first_tool));
    EXPECT_TRUE(WaitUntil([&] { return !ProcessAlive(first_grandchild); },
                          "the first tool's child to end"));
    EXPECT_EQ(ReadUntilEnded(runner), "second\n");

    // So does the destructor.
    ASSERT_TRUE(Start(runner));
    third_tool = OnlyChildProcess();
    third_grandchild = SpawnedChild(3);
  }
  ASSERT_GT(third_tool, 0);
  ASSERT_GT(third_grandchild, 0);
  EXPECT_FALSE(ProcessAlive(third_tool));
  EXPECT_TRUE(
      WaitUntil([&] { return !ProcessAlive(third_grandchild); }, "the third tool's child to end"));
}

}  // namespace
}  // namespace zandrel

namespace zandrel {
namespace {

using test::WaitUntil;

TEST_F(ChildRunnerLifetimeTest, ExitStatusIsKnownOnlyForAToolThatEndedByItself) {
  ChildRunner runner;
  EXPECT_EQ(runner.ChildExitStatus(), std::nullopt) << "before any start";
  // Zero is tried as well as 3, so a successful exit must be told apart from having no status.
  for (const int code : {0, 3}) {
    sandbox_.SetScript(kQuorvex, "exit " + std::to_string(code) + "\n");
    ASSERT_TRUE(Start(runner));
    ASSERT_TRUE(WaitUntil([&] { return runner.ChildHasEnded(); }, "the tool to end"));
    EXPECT_EQ(runner.ChildExitStatus(), code);
    runner.TerminateChild();  // on an ended child, as the job does: the status stays
    EXPECT_EQ(runner.ChildExitStatus(), code);
  }

  sandbox_.SetScript(kQuorvex, "hang\n");
  ASSERT_TRUE(Start(runner));
  EXPECT_EQ(runner.ChildExitStatus(), std::nullopt) << "while it runs";
  runner.TerminateChild();
  ASSERT_TRUE(WaitUntil([&] { return runner.ChildHasEnded(); }, "the tool to end"));
  EXPECT_EQ(runner.ChildExitStatus(), std::nullopt) << "ended by us";

  ASSERT_TRUE(Start(runner));
  // Unlike TerminateChild, this call needs no polling after it: the next line expects the end to
  // be known already.
  runner.EndChildAndWait();
  EXPECT_TRUE(runner.ChildHasEnded()) << "gone once the wait returns";
  EXPECT_EQ(runner.ChildExitStatus(), std::nullopt);
}

#ifndef _WIN32
// A process ended by a signal has no exit code of its own, so the runner must report none instead
// of deriving a number from the signal.
TEST_F(ChildRunnerLifetimeTest, AToolEndedByASignalHasNoExitStatus) {
  sandbox_.SetScript(kQuorvex, "raise 15\n");
  ChildRunner runner;
  ASSERT_TRUE(Start(runner));
  ASSERT_TRUE(WaitUntil([&] { return runner.ChildHasEnded(); }, "the tool to end"));
  EXPECT_EQ(runner.ChildExitStatus(), std::nullopt);
}
#endif

}  // namespace
}  // namespace zandrel
