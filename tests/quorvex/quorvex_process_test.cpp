// The built quorvex, started as the program starts it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "child_runner.h"
#include "program_run.h"
#include "real_media_clip.h"
#include "tool_command.h"
#include "tool_sandbox.h"
#include "unique_fd.h"
#include "wait_until.h"

namespace zandrel::test {
namespace {

namespace fs = std::filesystem;

// The source is a named pipe that the test opens and never writes to: quorvex waits on it, for
// as long as the test needs.
TEST(QuorvexProcessTest, EncodesInItsOwnProcessAndEndsWithTheGroupTheProgramMadeForIt) {
  const TempFolder folder;
  const std::string source = folder.Path() + "never-written.rm";
  // A pipe gives quorvex a source that exists but yields no data, so it cannot finish or fail on
  // the content before the test looks at its processes.
  ASSERT_EQ(mkfifo(source.c_str(), 0600), 0);
  ToolCommand command;
  command.AddPath(ZANDREL_QUORVEX);
  command.AddOptions(" ");
  command.AddPath(source);
  command.AddOptions(" -o ");
  command.AddPath(folder.Path() + "out.avi");
  command.AddOptions(" -ovc lavc -oac lavc");
  ChildRunner runner;
  ASSERT_TRUE(runner.StartChild(command));
  const std::vector<pid_t> children = ChildProcesses();
  // The check must stop the test here, because the first child is used below.
  ASSERT_EQ(children.size(), 1u);
  // Opening the writing end succeeds once quorvex has the pipe open for reading.
  UniqueFd writer;
  ASSERT_TRUE(WaitUntil(
      [&] {
        // Without O_NONBLOCK this open would itself wait for a reader. With it, the open fails
        // until quorvex has the pipe open, and the wait tries again. The descriptor then stays
        // open to the end of the test, so quorvex sees no end of file.
        writer.Reset(open(source.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
        return writer.IsOpen();
      },
      "quorvex to open the source"));
  EXPECT_TRUE(ChildrenOf(children.front()).empty()) << "quorvex started a program of its own";

  runner.TerminateChild();
  // The pipe's writing end is still open, so the end comes from the termination and not from a
  // source that ran out.
  EXPECT_TRUE(WaitUntil([&] { return runner.ChildHasEnded(); }, "quorvex to end"));
}

TEST(QuorvexProcessTest, ACompleteEncodeEndsWithZeroAndMencodersLastStatusLine) {
  const TempFolder folder;
  const std::string source = folder.Path() + "clip.rm";
  zandrel::quorvex::WriteRealMediaClip(source, true, 2);
  const std::string output = folder.Path() + "clip.avi";
  const ProgramRun run = RunProgram({ZANDREL_QUORVEX, source, "-o", output, "-oac", "mp3lame",
                                     "-lameopts", "preset=128", "-ovc", "lavc"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("Input #0, rm, from '" + source + "'"), std::string::npos)
      << run.output;
  // Status lines may come many times in the output, so the search runs from the end.
  const std::size_t last = run.output.rfind("Pos:");
  ASSERT_NE(last, std::string::npos) << run.output;
  // Two seconds at 25 fps make 50 frames. The 25 characters compared stop right after "100%", so
  // the rest of the line may vary.
  EXPECT_EQ(run.output.substr(last, 25), "Pos:   2.0s     50f (100%") << run.output;
  EXPECT_EQ(run.output.back(), '\n');
  EXPECT_GT(fs::file_size(output), 0u);
}

TEST(QuorvexProcessTest, AFailedEncodeSaysWhyInLibavsWordsAndLeavesNoFile) {
  const TempFolder folder;
  // The name says RealMedia but the content is plain text, so the failure comes from reading the
  // source, after the command line has been accepted.
  const std::string source = folder.Write("notes.rm", "Some notes, not a video.\n");
  const std::string output = folder.Path() + "out.avi";
  const ProgramRun run =
      RunProgram({ZANDREL_QUORVEX, source, "-o", output, "-ovc", "lavc", "-oac", "lavc"});
  EXPECT_NE(run.exitCode, 0);
  // The whole output is compared, so one extra line would fail the test.
  EXPECT_EQ(run.output, source + ": Invalid data found when processing input\n" +
                            "Exiting... (cannot read the source)\n");
  EXPECT_FALSE(fs::exists(output));
}

TEST(QuorvexRefusalTest, AnUnknownOptionEndsWithAnErrorAndNoFile) {
  const TempFolder folder;
  const std::string source = folder.Write("clip.rm", "never read");
  const std::string output = folder.Path() + "out.avi";
  const ProgramRun run =
      RunProgram({ZANDREL_QUORVEX, source, "-o", output, "-ovc", "lavc", "-oac", "lavc", "-nosub"});
  EXPECT_NE(run.exitCode, 0);
  // The source is no video either, but the only message is about the option: the command line is
  // refused before the source is reported on.
  EXPECT_EQ(run.output, "Unknown option on the command line: -nosub\n");
  EXPECT_FALSE(std::filesystem::exists(output));
}

}  // namespace
}  // namespace zandrel::test
