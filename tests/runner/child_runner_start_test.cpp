/*
 * Starts tools on a POSIX system and checks what reaches them and what a failed start leaves
 * behind. The fake tool records its arguments or lists its descriptors, and the tests compare that
 * with what the runner was given. Where the program itself must lose its standard descriptors or
 * be killed, a forked helper takes its place and reports back to the test through a pipe.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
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
using test::ProcessAlive;
using test::TempFolder;
using test::ToolSandbox;
using test::WaitUntil;
using test::ZombieChildren;

TEST(ChildRunnerStartTest, ArgumentsReachTheToolUnchangedWithoutAShell) {
  ToolSandbox sandbox;
  const std::vector<std::string> paths = {
      "/tmp/with space/in put.rm",
      R"(say "hi" and 'bye'.rm)",
      "$HOME $(touch pwned) ${IFS}.rm",
      "`id`.rm",
      "a;b && c | d > e.rm",
      "*.rm",
      R"(back\slash\n.rm)",
      "Ünïcødé видео 映画.rm",
      "",
  };
  ToolCommand command = CommandFor(sandbox.ToolPath(kQuorvex));
  std::vector<std::string> expected = {sandbox.ToolPath(kQuorvex)};
  // The expected list grows beside the command, one entry for each path. The empty path must
  // arrive as an empty argument instead of vanishing, and quotes, backslashes and shell characters
  // must arrive as they are.
  for (const std::string& path : paths) {
    command.AddOptions(" ");
    command.AddPath(path);
    expected.push_back(path);
  }
  // Option text is split at spaces, and the double space must not produce an empty argument: three
  // words are expected.
  command.AddOptions(" -ovc  lavc -o");
  expected.insert(expected.end(), {"-ovc", "lavc", "-o"});

  ChildRunner runner;
  ASSERT_TRUE(runner.StartChild(command));
  EXPECT_EQ(ReadUntilEnded(runner), "");
  EXPECT_EQ(sandbox.CallCount(kQuorvex), 1);
  EXPECT_EQ(sandbox.RecordedArgv(kQuorvex, 1), expected);
}

TEST(ChildRunnerStartTest, FailsAtOnceForProgramsThatCannotRun) {
  namespace fs = std::filesystem;
  ToolSandbox sandbox;
  TempFolder folder;
  const std::string not_executable = folder.Path() + "not_executable.dll";
  fs::copy_file(sandbox.ToolPath(kQuorvex), not_executable);
  // The copy is a working program in all but its missing execute permission, so that alone must
  // make the start fail.
  fs::permissions(not_executable, fs::perms::owner_read | fs::perms::owner_write);
  // execv does not hand a file without a known format to a shell, unlike execvp.
  const std::string marker = folder.Path() + "marker";
  const std::string shell_text = folder.Write("shell_text.dll", "touch " + marker + "\n");
  fs::permissions(shell_text, fs::perms::owner_all);
  fs::create_directory(folder.Path() + "folder.dll");

  const std::string programs[] = {
      folder.Path() + "missing.dll",
      folder.Path() + "folder.dll",
      not_executable,
      shell_text,
      "quorvex.dll",  // no PATH search, and not in the working folder
  };
  // Taken before the loop, so a descriptor lost by one program would also show up in the rounds
  // after it.
  const int descriptors_before = OpenDescriptorCount();
  for (const std::string& program : programs) {
    SCOPED_TRACE(program);
    ChildRunner runner;
    EXPECT_FALSE(runner.StartChild(CommandFor(program)));
    // False, because this runner never had a child: a failed start must not pass for a tool that
    // ran and ended.
    EXPECT_FALSE(runner.ChildHasEnded());
    EXPECT_FALSE(runner.ChildStillActive());
    EXPECT_EQ(runner.ReadChildOutput(), "");
    // The failed child has already been reaped and every pipe closed.
    EXPECT_EQ(ChildProcesses(), std::vector<pid_t>());
    EXPECT_EQ(OpenDescriptorCount(), descriptors_before);
  }
  EXPECT_FALSE(fs::exists(marker));
}

TEST(ChildRunnerStartTest, FailsForAnEmptyCommand) {
  ChildRunner runner;
  EXPECT_FALSE(runner.StartChild(ToolCommand()));
  EXPECT_FALSE(runner.ChildHasEnded());
}

// Parses the fake tool's `fds` listing "FD=TARGET ..." into a map.
std::map<int, std::string> ParseDescriptorListing(const std::string& listing) {
  std::map<int, std::string> descriptors;
  std::istringstream words(listing);
  std::string word;
  while (words >> word) {
    // For "0=pipe:[12]" the equals sign is at index 1, giving the key 0 and the target
    // "pipe:[12]".
    const std::size_t equals = word.find('=');
    descriptors[std::stoi(word.substr(0, equals))] = word.substr(equals + 1);
  }
  return descriptors;
}

// The tool's descriptors must be exactly its stdin pipe and one pipe shared by stdout and stderr.
void ExpectOnlyStandardPipes(const std::string& listing) {
  const std::map<int, std::string> descriptors = ParseDescriptorListing(listing);
  // The size is checked first, so that a leaked fourth descriptor fails even when 0, 1 and 2 are
  // in order. A failed ASSERT leaves only this function, not the test that called it.
  ASSERT_EQ(descriptors.size(), 3u) << listing;
  ASSERT_TRUE(descriptors.count(0) && descriptors.count(1) && descriptors.count(2)) << listing;
  EXPECT_TRUE(descriptors.at(0).starts_with("pipe:")) << listing;
  EXPECT_TRUE(descriptors.at(1).starts_with("pipe:")) << listing;
  // Equal targets mean the same pipe, which keeps the tool's normal and error output in the order
  // it was written.
  EXPECT_EQ(descriptors.at(1), descriptors.at(2));
  EXPECT_NE(descriptors.at(0), descriptors.at(1));
}

TEST(ChildRunnerStartTest, ChildHasOnlyItsInputPipeAndOneSharedOutputPipe) {
  ToolSandbox sandbox;
  sandbox.SetScript(kQuorvex, "fds\n");
  // Descriptors this program leaves inheritable must still not reach the tool.
  const int inheritable = open("/dev/null", O_RDONLY);
  ASSERT_GE(inheritable, 0);
  // A descriptor made by dup does not carry the close-on-exec flag, so this is a second one that
  // would leak if the runner did not see to it.
  const int inheritable_copy = dup(inheritable);

  ChildRunner runner;
  ASSERT_TRUE(runner.StartChild(CommandFor(sandbox.ToolPath(kQuorvex))));
  const std::string listing = ReadUntilEnded(runner);
  close(inheritable);
  close(inheritable_copy);
  ExpectOnlyStandardPipes(listing);
}

TEST(ChildRunnerStartTest, WorksWhenThisProgramHasNoStandardDescriptors) {
  ToolSandbox sandbox;
  sandbox.SetScript(kQuorvex, "fds\n");
  int report[2];
  // Close-on-exec keeps the report pipe out of the tool, where it would show up as an extra
  // descriptor in the listing.
  ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);

  // In a helper with 0, 1 and 2 closed, the runner's own pipe ends take those numbers.
  const pid_t helper = fork();
  ASSERT_GE(helper, 0);
  if (helper == 0) {
    close(STDIN_FILENO);
    close(STDOUT_FILENO);
    close(STDERR_FILENO);
    ChildRunner runner;
    std::string listing = "the tool did not start";
    if (runner.StartChild(CommandFor(sandbox.ToolPath(kQuorvex)))) {
      listing.clear();
      const bool ended = WaitUntil(
          [&] {
            listing += runner.ReadChildOutput();
            return runner.ChildHasEnded();
          },
          "the tool to end");
      // Output may arrive between the last read and the check that saw the end, so one more read
      // collects what is left.
      listing += runner.ReadChildOutput();
      if (!ended) listing += "\nthe tool did not end";
    }
    [[maybe_unused]] ssize_t ignored = write(report[1], listing.data(), listing.size());
    // Leaves at once, so the forked copy runs neither the rest of the tests nor the exit handlers
    // it took over from the test program.
    _exit(0);
  }
  // The read loop below ends only when no writer is left, so the test must give up its own copy of
  // the write end first.
  close(report[1]);
  std::string listing;
  char buffer[512];
  for (ssize_t count; (count = read(report[0], buffer, sizeof buffer)) > 0;) {
    listing.append(buffer, count);
  }
  close(report[0]);
  waitpid(helper, nullptr, 0);
  ExpectOnlyStandardPipes(listing);
}

TEST(ChildRunnerStartTest, ToolDiesWithTheProgram) {
  ToolSandbox sandbox;
  sandbox.SetScript(kQuorvex, "hang\n");
  int report[2];
  ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);

  // The helper plays the program: it starts the tool, reports the tool's pid and is then killed.
  const pid_t helper = fork();
  ASSERT_GE(helper, 0);
  if (helper == 0) {
    ChildRunner runner;
    // Sends -1 when the start failed, so the test gets an answer either way and does not wait on
    // the pipe forever.
    const pid_t tool =
        runner.StartChild(CommandFor(sandbox.ToolPath(kQuorvex))) ? OnlyChildProcess() : -1;
    [[maybe_unused]] ssize_t ignored = write(report[1], &tool, sizeof tool);
    // The helper never leaves this block, so the runner's destructor does not run and cannot be
    // what ends the tool.
    for (;;) pause();
  }
  close(report[1]);
  pid_t tool = -1;
  const ssize_t received = read(report[0], &tool, sizeof tool);
  close(report[0]);
  // Recorded before the kill, because otherwise a tool that had died early would look like one
  // that died with the program.
  const bool alive_before = tool > 0 && ProcessAlive(tool);
  kill(helper, SIGKILL);
  waitpid(helper, nullptr, 0);

  // The checks come only after the helper is killed and reaped, since an ASSERT that returned
  // earlier would leave it paused forever.
  ASSERT_EQ(received, static_cast<ssize_t>(sizeof tool));
  ASSERT_GT(tool, 0);
  EXPECT_TRUE(alive_before);
  EXPECT_TRUE(WaitUntil([&] { return !ProcessAlive(tool); }, "the tool to end"));
  EXPECT_EQ(ZombieChildren(), std::vector<pid_t>());
}

}  // namespace
}  // namespace zandrel
