#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "child_runner.h"
#include "file_system.h"
#include "real_job.h"
#include "tool_command.h"
#include "wait_until.h"

namespace zandrel::test {
namespace {

using std::chrono::milliseconds;

[[maybe_unused]] milliseconds CpuTime(pid_t pid) {
  return ProcessCpuTime(pid).value_or(milliseconds(-1));
}

// A real conversion paused in its encoder: the encoder writes nothing and uses no processor time
// while a spinning stand-in next to it runs, and once resumed the output reads back whole.
TEST(RealPauseTest, APausedEncoderStandsStillAndTheResumedOutputIsWhole) {
  RealJob job;
  // Long enough that the encoder still runs when the test sees it start.
  const std::string source = job.Clip("clip.rmvb", 10);
  job.edits.source = source;
  job.edits.format = 0;
  job.driver.Click();
  ASSERT_TRUE(WaitUntil(
      [&] {
        job.driver.Tick();
        return job.job.State() == JobState::kEncoding;
      },
      "the encoder to start"));
  const std::vector<pid_t> tools = ChildProcesses();
  ASSERT_EQ(tools.size(), 1u) << "the encoder alone runs";
  [[maybe_unused]] const pid_t encoder = tools.front();
  ASSERT_TRUE(job.job.Pause());
  EXPECT_EQ(job.job.State(), JobState::kPaused);

  ToolSandbox sandbox;
  sandbox.SetScript("kestrune.dll", "spin\n");
  ChildRunner spinner;
  ToolCommand command;
  command.AddPath(sandbox.ToolPath("kestrune.dll"));
  ASSERT_TRUE(spinner.StartChild(command));
  // The stand-in counts while it spins: some of the machine's time has passed for the encoder too.
  const auto counted = [&] { return sandbox.SpinCount("kestrune.dll", 1).value_or(0); };
  ASSERT_TRUE(WaitUntil([&] { return counted() >= 32; }, "the stand-in to run"));
  // What the encoder has written stands still, and on Linux its processor time too (Wine gives
  // no other process's times).
  const std::string& written = job.job.Fields().FOutputFile;
  const std::uintmax_t pausedSize = FileSizeOf(written);
#ifndef _WIN32
  const milliseconds paused = CpuTime(encoder);
#endif
  const unsigned long long standIn = counted();
  ASSERT_TRUE(WaitUntil([&] { return counted() >= standIn + 256; }, "the stand-in to run on"));
  EXPECT_EQ(FileSizeOf(written), pausedSize) << "the paused encoder wrote on";
#ifndef _WIN32
  EXPECT_EQ(CpuTime(encoder), paused) << "the paused encoder ran";
#endif
  // However often the timer ticks meanwhile, the job stays where it is.
  for (int tick = 0; tick < 20; ++tick) job.driver.Tick();
  EXPECT_EQ(job.job.State(), JobState::kPaused);
  spinner.EndChildAndWait();

  job.job.Resume();
  EXPECT_EQ(job.job.State(), JobState::kEncoding);
  ASSERT_TRUE(job.driver.RunUntilIdle());
  const std::string output = job.out.Path() + "clip.mp4";
  EXPECT_EQ(job.Verdict(), "Success saving as \"" + output + "\".");
  const ProbedMedia media = ProbeMedia(output);
  EXPECT_TRUE(media.video.has_value());
  EXPECT_TRUE(media.audio.has_value());
  EXPECT_NEAR(media.seconds, 10.0, 0.2);
}

}  // namespace
}  // namespace zandrel::test
