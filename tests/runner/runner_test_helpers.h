#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "child_runner.h"
#include "tool_command.h"
#include "tool_sandbox.h"
#include "wait_until.h"

namespace zandrel {

inline constexpr char kQuorvex[] = "quorvex.dll";
inline constexpr char kKestrune[] = "kestrune.dll";

// A command that starts the program with no further arguments.
inline ToolCommand CommandFor(const std::string& program) {
  ToolCommand command;
  command.AddPath(program);
  return command;
}

// Collects the child's output until it has ended, including what it wrote just before the end.
inline std::string ReadUntilEnded(ChildRunner& runner) {
  std::string text;
  const bool ended = test::WaitUntil(
      [&] {
        text += runner.ReadChildOutput();
        return runner.ChildHasEnded();
      },
      "the tool to end");
  text += runner.ReadChildOutput();
  EXPECT_TRUE(ended) << "the tool did not end";
  return text;
}

// The one child of this test process, i.e. the tool just started; -1 when there is not exactly one.
inline pid_t OnlyChildProcess() {
  const std::vector<pid_t> children = test::ChildProcesses();
  return children.size() == 1 ? children.front() : -1;
}

// A program folder with the fake tool for tests of a runner's children.
class ChildRunnerLifetimeTest : public ::testing::Test {
 protected:
  bool Start(ChildRunner& runner, const std::string& tool = kQuorvex) {
    return runner.StartChild(CommandFor(sandbox_.ToolPath(tool)));
  }

  // Waits for the pid that the tool's `spawn` in that call wrote.
  pid_t SpawnedChild(int call) {
    std::optional<pid_t> pid;
    const bool spawned =
        test::WaitUntil([&] { return (pid = sandbox_.SpawnedChild(kQuorvex, call)).has_value(); },
                        "the tool to start a process of its own");
    return spawned ? *pid : -1;
  }

  test::ToolSandbox sandbox_;
};

}  // namespace zandrel
