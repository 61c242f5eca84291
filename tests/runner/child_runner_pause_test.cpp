#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "child_runner.h"
#include "runner_test_helpers.h"

namespace zandrel {
namespace {

using test::WaitUntil;

// The fake tool's `spin` writes its count every 2^20 turns.
constexpr unsigned long long kSpinWrite = 1ULL << 20;

// A tool that keeps a core busy counting, and a child of its own that does too. A second,
// unpaused tool counts on beside them: what it counts while the others stand shows that they
// had the time to count and did not.
class ChildRunnerPauseTest : public ChildRunnerLifetimeTest {
 protected:
  unsigned long long ToolCount() const { return sandbox_.SpinCount(kQuorvex, 1).value_or(0); }
  unsigned long long ChildCount() const {
    return sandbox_.SpawnedSpinCount(kQuorvex, 1).value_or(0);
  }
  unsigned long long ControlCount() const {
    return sandbox_.SpinCount(kKestrune, 1).value_or(0);
  }

  // Waits until the counter has gone `writes` writes beyond `from`.
  [[nodiscard]] static bool WaitForCount(const std::function<unsigned long long()>& count,
                                         unsigned long long from, unsigned long long writes,
                                         const char* what) {
    return WaitUntil([&] { return count() >= from + writes * kSpinWrite; }, what);
  }
  [[nodiscard]] bool WaitForControl(unsigned long long writes) const {
    return WaitForCount([this] { return ControlCount(); }, ControlCount(), writes,
                        "the unpaused tool to count on");
  }
};

TEST_F(ChildRunnerPauseTest, APausedToolAndItsChildUseNoProcessorTimeUntilResumed) {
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
  const auto toolCount = [this] { return ToolCount(); };
  const auto childCount = [this] { return ChildCount(); };
  ASSERT_TRUE(WaitForCount(toolCount, 0, 2, "the tool to count"));
  ASSERT_TRUE(WaitForCount(childCount, 0, 2, "its child to count"));
  ASSERT_TRUE(WaitForControl(2));

  ASSERT_TRUE(runner.PauseChild());
  // The pause lands within a moment; from then on the counts stand while the control counts on.
  ASSERT_TRUE(WaitForControl(32));
  const unsigned long long toolPaused = ToolCount();
  const unsigned long long childPaused = ChildCount();
#ifndef _WIN32
  // Where the system tells another process's processor time truly (Wine's GetProcessTimes
  // does not), that stands too: the counts stand because the processes get no time at all.
  EXPECT_TRUE(test::ProcessStopped(tool));
  EXPECT_TRUE(test::ProcessStopped(toolChild));
  const std::optional<std::chrono::milliseconds> toolTime = test::ProcessCpuTime(tool);
  const std::optional<std::chrono::milliseconds> childTime = test::ProcessCpuTime(toolChild);
#endif
  ASSERT_TRUE(WaitForControl(256));
  EXPECT_EQ(ToolCount(), toolPaused);
  EXPECT_EQ(ChildCount(), childPaused);
#ifndef _WIN32
  EXPECT_EQ(test::ProcessCpuTime(tool), toolTime);
  EXPECT_EQ(test::ProcessCpuTime(toolChild), childTime);
#endif
  EXPECT_TRUE(runner.ChildStillActive());
  EXPECT_FALSE(runner.ChildHasEnded());

  runner.ResumeChild();
  EXPECT_TRUE(WaitForCount(toolCount, toolPaused, 2, "the resumed tool to count on"));
  EXPECT_TRUE(WaitForCount(childCount, childPaused, 2, "its resumed child to count on"));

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
