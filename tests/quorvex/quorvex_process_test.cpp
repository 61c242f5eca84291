// The built quorvex beside its ffmpeg, started by the program's own runner. The source is a
// named pipe that the test opens and never writes to: ffmpeg waits on it in silence, for as long
// as a test needs, and so cannot be ended by a write into its closed output pipes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child_runner.h"
#include "program_run.h"
#include "tool_command.h"
#include "tool_sandbox.h"
#include "unique_fd.h"

namespace zandrel::test {
namespace {

// The name that the process runs under ("ffmpeg" once it has executed ffmpeg).
std::string ProcessName(pid_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

class QuorvexProcessTest : public ::testing::Test {
 protected:
  QuorvexProcessTest() : source_(folder_.Path() + "never-written.rm") {
    if (mkfifo(source_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
  }

  // Starts quorvex on the pipe and waits until its ffmpeg waits for the pipe's data; the pids
  // of both.
  std::pair<pid_t, pid_t> StartWaitingEncode() {
    ToolCommand command;
    command.AddPath(ZANDREL_QUORVEX);
    command.AddOptions(" ");
    command.AddPath(source_);
    command.AddOptions(" -o ");
    command.AddPath(folder_.Path() + "out.avi");
    command.AddOptions(" -ovc lavc -oac lavc");
    EXPECT_TRUE(runner_.StartChild(command));
    const std::vector<pid_t> children = ChildProcesses();
    EXPECT_EQ(children.size(), 1u);
    const pid_t quorvex = children.empty() ? -1 : children.front();
    // Opening the writing end succeeds once ffmpeg has the pipe open for reading.
    EXPECT_TRUE(WaitUntil([&] {
      writer_.Reset(open(source_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
      return writer_.IsOpen();
    })) << "nothing opened the source";
    const std::vector<pid_t> ffmpeg = ChildrenOf(quorvex);
    EXPECT_EQ(ffmpeg.size(), 1u);
    if (ffmpeg.size() != 1) return {quorvex, -1};
    EXPECT_EQ(ProcessName(ffmpeg.front()), "ffmpeg");
    return {quorvex, ffmpeg.front()};
  }

  TempFolder folder_;
  std::string source_;
  UniqueFd writer_;
  ChildRunner runner_;
};

TEST_F(QuorvexProcessTest, EndingTheToolsGroupEndsItsFfmpeg) {
  const auto [quorvex, ffmpeg] = StartWaitingEncode();
  ASSERT_GT(ffmpeg, 0);
  EXPECT_EQ(getpgid(ffmpeg), quorvex) << "ffmpeg left the group the runner made for the tool";

  runner_.TerminateChild();
  EXPECT_TRUE(WaitUntil([&] { return runner_.ChildHasEnded(); }));
  EXPECT_TRUE(WaitUntil([&, ffmpeg = ffmpeg] { return !ProcessAlive(ffmpeg); }));
}

TEST_F(QuorvexProcessTest, FfmpegDiesWithQuorvexAlone) {
  const auto [quorvex, ffmpeg] = StartWaitingEncode();
  ASSERT_GT(ffmpeg, 0);

  ASSERT_EQ(kill(quorvex, SIGKILL), 0);
  EXPECT_TRUE(WaitUntil([&, ffmpeg = ffmpeg] { return !ProcessAlive(ffmpeg); }));
}

TEST(QuorvexRefusalTest, AnUnknownOptionEndsWithAnErrorAndNoFile) {
  const TempFolder folder;
  const std::string source = folder.Write("clip.rm", "never read");
  const std::string output = folder.Path() + "out.avi";
  const ProgramRun run =
      RunProgram({ZANDREL_QUORVEX, source, "-o", output, "-ovc", "lavc", "-oac", "lavc", "-nosub"});
  EXPECT_NE(run.exitCode, 0);
  EXPECT_EQ(run.output, "Unknown option on the command line: -nosub\n");
  EXPECT_FALSE(std::filesystem::exists(output));
}

}  // namespace
}  // namespace zandrel::test
