/*
 * Runs whole conversions through the fixture's fake tools and checks them at the process level:
 * the arguments each tool received, how its output was read, and what was left running or open
 * afterwards. Each test sets its scripts first, since Convert returns only once the job has ended,
 * and then reads the sandbox's records and the host's boxes.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "file_system.h"
#include "job_fixture.h"
#include "wait_until.h"

namespace zandrel::test {
namespace {

using JobProcessTest = JobTest;

TEST_F(JobProcessTest, AwkwardPathsReachTheToolsAsOneUnchangedArgument) {
  ScriptSuccessfulTools(9);
  const TempFolder awkward;
  // Spaces, quotes, a variable, a command substitution, a glob and non-ASCII letters: a shell or a
  // joined command line in between would split or expand at least one of them.
  const std::string folder = awkward.Path() + "we $HOME `id`; \"q\" 'a' *é ü/";
  std::filesystem::create_directory(PathFromText(folder));
  source = folder + "my $(clip) ; ü.rmvb";
  awkward.Write("we $HOME `id`; \"q\" 'a' *é ü/my $(clip) ; ü.rmvb", "x");
  edits.source = source;
  edits.output = folder;
  Convert();

  const std::string output = folder + "my $(clip) ; ü.mov";
  EXPECT_EQ(sandbox.RecordedArgv(kKestrune, 1).at(2), source);
  EXPECT_EQ(sandbox.RecordedArgv(kQuorvex, 1).at(1), source);
  // The last tool writes under a hidden name in the output folder; the box and the file check
  // below use the final name.
  EXPECT_TRUE(IsWorkingFile(sandbox.RecordedArgv(kKestrune, 2).back(), folder, ".mov"));
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "Success saving as \"" + output + "\".");
  EXPECT_TRUE(FileExists(output));
}

TEST_F(JobProcessTest, RelativePathsThatBeginWithADashAreNotTakenForOptions) {
  ScriptSuccessfulTools();
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(media.Path());
  std::filesystem::create_directory("-out");
  media.Write("-clip.rmvb", "x");
  edits.source = "-clip.rmvb";
  edits.output = "-out";
  Convert();
  // The working directory belongs to the whole process, so it is restored before the ASSERT below,
  // which could return early and leave later tests in this folder.
  std::filesystem::current_path(previous);

  EXPECT_EQ(sandbox.RecordedArgv(kKestrune, 1).at(2), "./-clip.rmvb");
  const auto encoderArgv = sandbox.RecordedArgv(kQuorvex, 1);
  EXPECT_EQ(encoderArgv.at(1), "./-clip.rmvb");
  EXPECT_TRUE(IsWorkingFile(encoderArgv.at(3), "./-out/", ".mp4")) << encoderArgv.at(3);
  ASSERT_EQ(host.boxes.size(), 1u);
  // Only the tools get the "./" prefix; the message keeps the path as the user typed it.
  EXPECT_EQ(host.boxes[0].text, "Success saving as \"-out/-clip.mp4\".");
  EXPECT_TRUE(FileExists(media.Path() + "-out/-clip.mp4"));
}

TEST_F(JobProcessTest, FloodsAndNulBytesDoNotDerailTheJob) {
  // A flood of 1 MiB is more than a pipe holds by default, so the tool would block for good if its
  // output were not drained while it runs.
  Script(kKestrune, "print \\0\\0\\0\nflood 1048576\n" + std::string(kProbeScript));
  Script(kQuorvex,
         "print Pos: 1s 24f ( 7%) \\0ignored 48f ( 9%) \\n\nflood 1048576\nwrite after:-o 10\n" +
             std::string(kWholeSourceDone));
  Convert();
  // The duration is printed after the flood, so reading it shows that parsing went on.
  EXPECT_EQ(job.Fields().FDuration, 10u);
  EXPECT_NE(std::find(host.progressHistory.begin(), host.progressHistory.end(), 7),
            host.progressHistory.end());
  // The 9% follows a NUL within the same line and must not reach the bar, while the 7% before it
  // does.
  EXPECT_EQ(std::find(host.progressHistory.begin(), host.progressHistory.end(), 9),
            host.progressHistory.end());
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].caption, "INFORMATION");
}

TEST_F(JobProcessTest, ChildrenThatToolsLeaveBehindDoNotOutliveTheStep) {
  ScriptSuccessfulTools();
  Script(kKestrune, "spawn\n" + std::string(kProbeScript), 1);
  Script(kQuorvex, "spawn\n" + std::string(kEncodeScript));
  Convert();
  ASSERT_EQ(host.boxes.size(), 1u);
  for (const char* tool : {kKestrune, kQuorvex}) {
    const auto grandchild = sandbox.SpawnedChild(tool, 1);
    ASSERT_TRUE(grandchild.has_value()) << tool;
    // Polled, because the grandchild is not this process's own child to wait for and may take a
    // moment to vanish.
    EXPECT_TRUE(WaitUntil([&] { return !ProcessAlive(*grandchild); }, "the tool's child to end"))
        << tool;
  }
}

TEST_F(JobProcessTest, TwoHundredJobsLeaveNoDescriptorsAndNoZombies) {
  Script(kKestrune,
         "print Input #0, rm, from 'clip.rmvb':\\n  Duration: 00:00:01.00, start: 0, bitrate: 9 "
         "kb/s\\n  Stream #0:0: Video: rv40\\n\n");
  Script(kQuorvex, "write after:-o 1\n");
  Convert();  // the runner keeps the last tool's pipes until the next start
  const int afterFirstJob = OpenDescriptorCount();
  // Starts at 1 because the baseline job was the first: 199 more make 200, and after pass i there
  // are i + 1 boxes.
  for (int i = 1; i < 200; ++i) {
    Convert();
    ASSERT_EQ(host.boxes.size(), static_cast<std::size_t>(i + 1));
    ASSERT_EQ(host.boxes.back().caption, "INFORMATION") << host.boxes.back().text;
  }
  // Compared exactly: one descriptor leaked per job would show here as 199 extra.
  EXPECT_EQ(OpenDescriptorCount(), afterFirstJob);
  EXPECT_TRUE(ZombieChildren().empty());
  EXPECT_EQ(sandbox.CallCount(kQuorvex), 200);
}

}  // namespace
}  // namespace zandrel::test
