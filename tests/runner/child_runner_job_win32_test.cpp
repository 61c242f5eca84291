// Windows: each tool runs in a job of its own; its end is told by the process object, whatever
// its exit code; and starting, ending and dropping tools leaves no handle and no process behind.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "child_runner.h"
#include "runner_test_helpers.h"
#include "tool_sandbox.h"
#include "wait_until.h"

namespace zandrel {
namespace {

using test::ChildProcesses;
using test::OpenDescriptorCount;
using test::WaitUntil;

TEST_F(ChildRunnerLifetimeTest, AToolThatExitsWithCode259HasEnded) {
  sandbox_.SetScript(kQuorvex, "print last words\\n\nexit 259\n");
  ChildRunner runner;
  ASSERT_TRUE(Start(runner));
  EXPECT_EQ(ReadUntilEnded(runner), "last words\n");
  EXPECT_TRUE(runner.ChildHasEnded());
  EXPECT_FALSE(runner.ChildStillActive());
}

TEST_F(ChildRunnerLifetimeTest, ManyToolsLeakNoHandlesAndNoProcesses) {
  sandbox_.SetScript(kQuorvex, "print cycle\\n\n");
  sandbox_.SetScript(kKestrune, "hang\n");
  const int handles_before = OpenDescriptorCount();
  {
    ChildRunner runner;
    int handles_while_running = -1;
    for (int cycle = 0; cycle < 200; ++cycle) {
      SCOPED_TRACE(cycle);
      if (cycle % 2 == 0) {
        // A start that fails says the system's reason: under Wine, starts here have failed with
        // ERROR_INTERNAL_ERROR while other test programs started beside this one.
        ASSERT_TRUE(Start(runner, kQuorvex)) << "system error " << GetLastError();
        ASSERT_EQ(ReadUntilEnded(runner), "cycle\n");
      } else {
        ASSERT_TRUE(Start(runner, kKestrune)) << "system error " << GetLastError();
        runner.TerminateChild();
        ASSERT_TRUE(WaitUntil([&] { return runner.ChildHasEnded(); }, "the tool to end"));
      }
      if (cycle == 0) handles_while_running = OpenDescriptorCount();
      ASSERT_EQ(OpenDescriptorCount(), handles_while_running);
    }
  }
  EXPECT_EQ(OpenDescriptorCount(), handles_before);
  EXPECT_EQ(ChildProcesses(), std::vector<pid_t>());
  EXPECT_EQ(sandbox_.CallCount(kQuorvex), 100);
}

}  // namespace
}  // namespace zandrel
