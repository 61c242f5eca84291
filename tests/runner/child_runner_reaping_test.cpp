// POSIX: an ended tool is reaped in one place, and only once the runner lets go of it.
#include <gtest/gtest.h>
#include <sys/types.h>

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
using test::ZombieChildren;

TEST_F(ChildRunnerLifetimeTest, AnEndedToolStaysUnreapedUntilReleased) {
  sandbox_.SetScript(kQuorvex, "exit 3\n", 1);
  sandbox_.SetScript(kQuorvex, "hang\n", 2);
  {
    ChildRunner runner;
    ASSERT_TRUE(Start(runner));
    const pid_t first = OnlyChildProcess();
    ASSERT_GT(first, 0);
    ASSERT_TRUE(WaitUntil([&] { return runner.ChildHasEnded(); }, "the tool to end"));
    // The zombie keeps its pid and group id from reuse while the runner may still signal them.
    EXPECT_EQ(ZombieChildren(), std::vector<pid_t>{first});

    ASSERT_TRUE(Start(runner));
    EXPECT_EQ(ZombieChildren(), std::vector<pid_t>());
    EXPECT_TRUE(runner.ChildStillActive());
  }
  // The destructor ended and reaped the hung tool before returning.
  EXPECT_EQ(ChildProcesses(), std::vector<pid_t>());
}

TEST_F(ChildRunnerLifetimeTest, ManyJobsLeakNoDescriptorsAndNoProcesses) {
  sandbox_.SetScript(kQuorvex, "print cycle\\n\n");
  sandbox_.SetScript(kKestrune, "hang\n");
  const int descriptors_before = OpenDescriptorCount();
  {
    ChildRunner runner;
    int descriptors_while_running = -1;
    for (int cycle = 0; cycle < 200; ++cycle) {
      SCOPED_TRACE(cycle);
      if (cycle % 2 == 0) {
        ASSERT_TRUE(Start(runner, kQuorvex));
        ASSERT_EQ(ReadUntilEnded(runner), "cycle\n");
      } else {
        ASSERT_TRUE(Start(runner, kKestrune));
        runner.TerminateChild();
        ASSERT_TRUE(WaitUntil([&] { return runner.ChildHasEnded(); }, "the tool to end"));
      }
      if (cycle == 0) descriptors_while_running = OpenDescriptorCount();
      ASSERT_EQ(OpenDescriptorCount(), descriptors_while_running);
      ASSERT_LE(ZombieChildren().size(), 1u);
    }
  }
  EXPECT_EQ(OpenDescriptorCount(), descriptors_before);
  EXPECT_EQ(ChildProcesses(), std::vector<pid_t>());
  EXPECT_EQ(sandbox_.CallCount(kQuorvex), 100);
}

}  // namespace
}  // namespace zandrel
