#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "child_runner.h"
#include "runner_test_helpers.h"

namespace zandrel {
namespace {

using std::chrono::milliseconds;
using test::ProcessCpuTime;
using test::WaitUntil;

milliseconds CpuTime(pid_t pid) { return ProcessCpuTime(pid).value_or(milliseconds(-1)); }

// Waits until the process has used `more` processor time after `from`.
[[nodiscard]] bool WaitForCpuTime(pid_t pid, milliseconds from, milliseconds more,
                                  const char* what) {
  return WaitUntil([&] { return CpuTime(pid) >= from + more; }, what);
}

// A tool that keeps a core busy, and a child of its own that does too. A second, unpaused tool
// measures how much processor time the others could have had.
TEST_F(ChildRunnerLifetimeTest, APausedToolAndItsChildUseNoProcessorTimeUntilResumed) {
  sandbox_.SetScript(kQuorvex, "spawn spin\nspin\n");
  sandbox_.SetScript(kKestrune, "spin\n");
  ChildRunner runner;
  ASSERT_TRUE(Start(runner));
  const pid_t tool = OnlyChildProcess();
  ASSERT_GT(tool, 0);
  const pid_t toolChild = SpawnedChild(1);
  ASSERT_GT(toolChild, 0);
  ChildRunner control;
  ASSERT_TRUE(Start(control, kKestrune));
  ASSERT_TRUE(WaitForCpuTime(tool, milliseconds(0), milliseconds(50), "the tool to run"));
  ASSERT_TRUE(WaitForCpuTime(toolChild, milliseconds(0), milliseconds(50), "its child to run"));
  const pid_t controlTool = [&] {
    for (const pid_t child : test::ChildProcesses()) {
      if (child != tool) return child;
    }
    return pid_t{-1};
  }();
  ASSERT_GT(controlTool, 0);

  ASSERT_TRUE(runner.PauseChild());
  // The pause lands within a moment; from then on the clocks stand.
  ASSERT_TRUE(WaitForCpuTime(controlTool, CpuTime(controlTool), milliseconds(200),
                             "the unpaused tool to run on"));
  const milliseconds toolPaused = CpuTime(tool);
  const milliseconds childPaused = CpuTime(toolChild);
  ASSERT_TRUE(WaitForCpuTime(controlTool, CpuTime(controlTool), milliseconds(500),
                             "the unpaused tool to run on"));
  EXPECT_EQ(CpuTime(tool), toolPaused);
  EXPECT_EQ(CpuTime(toolChild), childPaused);
  EXPECT_TRUE(runner.ChildStillActive());
  EXPECT_FALSE(runner.ChildHasEnded());

  runner.ResumeChild();
  EXPECT_TRUE(WaitForCpuTime(tool, toolPaused, milliseconds(100), "the resumed tool to run"));
  EXPECT_TRUE(WaitForCpuTime(toolChild, childPaused, milliseconds(100), "its child to run"));

  // A paused tool still ends, with its child, and has no exit status of its own.
  ASSERT_TRUE(runner.PauseChild());
  runner.EndChildAndWait();
  EXPECT_TRUE(runner.ChildHasEnded());
  EXPECT_EQ(runner.ChildExitStatus(), std::nullopt);
  EXPECT_TRUE(WaitUntil([&] { return !test::ProcessAlive(toolChild); }, "its child to end"));
  EXPECT_FALSE(runner.PauseChild()) << "an ended tool cannot be paused";
  runner.ResumeChild();  // nothing to resume
}

}  // namespace
}  // namespace zandrel
