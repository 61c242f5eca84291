// quorvex on Windows, started by the program's own runner with the fake tool as the ffmpeg.exe
// beside it, hanging: ending the tool's job ends ffmpeg, and so does ending quorvex alone.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "child_runner.h"
#include "tool_command.h"
#include "tool_sandbox.h"
#include "unique_handle.h"

namespace zandrel::test {
namespace {

namespace fs = std::filesystem;

constexpr char kQuorvex[] = "quorvex.dll";
constexpr char kFfmpeg[] = "ffmpeg.exe";

fs::path PathOf(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

class QuorvexProcessWin32Test : public ::testing::Test {
 protected:
  QuorvexProcessWin32Test() {
    // The sandbox's fake tool plays ffmpeg; the built quorvex takes the fake's place.
    fs::copy_file(PathOf(sandbox_.ToolPath(kQuorvex)), PathOf(sandbox_.ToolPath(kFfmpeg)));
    fs::copy_file(PathOf(ZANDREL_QUORVEX), PathOf(sandbox_.ToolPath(kQuorvex)),
                  fs::copy_options::overwrite_existing);
    sandbox_.SetScript(kFfmpeg, "hang\n");
  }

  // Starts quorvex and waits until its ffmpeg runs (it starts suspended until it is in its job);
  // the ids of both.
  std::pair<pid_t, pid_t> StartHangingEncode() {
    ToolCommand command;
    command.AddPath(sandbox_.ToolPath(kQuorvex));
    command.AddOptions(" ");
    command.AddPath(media_.Path() + "clip.rm");
    command.AddOptions(" -o ");
    command.AddPath(media_.Path() + "clip.avi");
    command.AddOptions(" -ovc lavc -oac lavc");
    EXPECT_TRUE(runner_.StartChild(command));
    const std::vector<pid_t> tools = ChildProcesses();
    EXPECT_EQ(tools.size(), 1u);
    if (tools.size() != 1) return {-1, -1};
    std::vector<pid_t> ffmpeg;
    EXPECT_TRUE(WaitUntil([&] {
      return sandbox_.CallCount(kFfmpeg) == 1 && (ffmpeg = ChildrenOf(tools.front())).size() == 1;
    })) << "quorvex started no ffmpeg";
    return {tools.front(), ffmpeg.empty() ? -1 : ffmpeg.front()};
  }

  ToolSandbox sandbox_;
  TempFolder media_;
  ChildRunner runner_;
};

TEST_F(QuorvexProcessWin32Test, EndingTheToolsJobEndsItsFfmpeg) {
  const auto [quorvex, ffmpeg] = StartHangingEncode();
  ASSERT_GT(ffmpeg, 0);
  runner_.TerminateChild();
  EXPECT_TRUE(WaitUntil([&, ffmpeg = ffmpeg] { return !ProcessAlive(ffmpeg); }));
}

TEST_F(QuorvexProcessWin32Test, FfmpegEndsWithQuorvexAlone) {
  const auto [quorvex, ffmpeg] = StartHangingEncode();
  ASSERT_GT(ffmpeg, 0);
  const UniqueHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(quorvex)));
  ASSERT_TRUE(process);
  ASSERT_TRUE(TerminateProcess(process.Get(), 1));
  EXPECT_TRUE(WaitUntil([&, ffmpeg = ffmpeg] { return !ProcessAlive(ffmpeg); }));
}

}  // namespace
}  // namespace zandrel::test
