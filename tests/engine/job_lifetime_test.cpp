/*
 * Ends jobs by Stop or Close while a tool is still at work, and checks which processes, files,
 * window settings and message boxes are left. The tool scripts hang, so such a job cannot finish
 * by itself; where a script also spawns a child, the test ticks until that child exists and only
 * then ends the job. Stopping a job that has already finished is covered too.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "file_system.h"
#include "job_fixture.h"
#include "wait_until.h"

namespace zandrel::test {
namespace {

using JobLifetimeTest = JobTest;

// Starts a two-step job whose encoder writes part of the intermediate file, starts a process of
// its own and hangs; returns that process.
pid_t StartHangingEncode(JobTest& t, const char* encoderScript) {
  t.Script(kKestrune, kProbeScript);
  t.Script(kQuorvex, encoderScript);
  t.driver.Click();
  pid_t grandchild = 0;
  EXPECT_TRUE(WaitUntil(
      [&] {
        // The job only moves on from the probe to the encoder through ticks, so each poll ticks
        // before it looks for the child.
        t.driver.Tick();
        const auto spawned = t.sandbox.SpawnedChild(kQuorvex, 1);
        if (spawned) grandchild = *spawned;
        return spawned.has_value();
      },
      "the encoder to start a process of its own"));
  // Still 0 if the wait gave up, because EXPECT_TRUE records the failure without leaving the
  // function.
  return grandchild;
}

TEST_F(JobLifetimeTest, WindowDestroyedMidJobEndsTheToolWhatItStartedAndItsFiles) {
  const struct {
    const char* name;
    int format;
  } cases[] = {{"two-step: intermediate file", 9}, {"one-step: partial output", 0}};
  for (const auto& c : cases) {
    FreshJob t;
    t.edits.format = c.format;
    const auto grandchild = StartHangingEncode(t, "write after:-o 100\nspawn\nhang\n");
    // One folder must hold the partial file by now, the temporary one for format 9 or the output
    // one for format 0. Otherwise the checks after Close would pass with nothing to delete.
    EXPECT_FALSE(t.TempFolderIsEmpty() && std::filesystem::is_empty(t.out.Path())) << c.name;

    t.job.Close();
    EXPECT_TRUE(t.TempFolderIsEmpty()) << c.name;
    EXPECT_TRUE(std::filesystem::is_empty(t.out.Path())) << c.name;
    // The child is waited for rather than checked once, as its end may show a little after Close
    // has returned.
    EXPECT_TRUE(WaitUntil([&] { return !ProcessAlive(grandchild); }, "the encoder's child to end"))
        << c.name;
    EXPECT_TRUE(t.host.boxes.empty()) << c.name;
  }
}

TEST_F(JobLifetimeTest, StopEndsTheToolsDeletesTheirFilesAndShowsNoVerdict) {
  edits.format = 0;
  const auto grandchild = StartHangingEncode(*this, "write after:-o 100\nspawn\nhang\n");
  // Makes sure there is a partial output for Stop to delete.
  ASSERT_FALSE(std::filesystem::is_empty(out.Path()));
  ASSERT_TRUE(job.Running());

  job.Stop();
  EXPECT_FALSE(job.Running());
  EXPECT_TRUE(std::filesystem::is_empty(out.Path()));
  EXPECT_TRUE(WaitUntil([&] { return !ProcessAlive(grandchild); }, "the encoder's child to end"));
  EXPECT_TRUE(host.controlsEnabled);
  EXPECT_FALSE(host.timerEnabled);
  EXPECT_EQ(host.progressCaption, "Progress: stopped");
  EXPECT_EQ(host.progress, 0);
  // A late tick, such as one already queued when the timer was turned off, must not bring up a
  // verdict for the stopped job.
  driver.Tick();
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_EQ(job.Fields().FTempFile, "");
}

TEST_F(JobLifetimeTest, StopDuringTheTicksOwnMessagesEndsTheTickQuietly) {
  ScriptSuccessfulTools();
  Script(kQuorvex, "print Pos: 1.0s 24f ( 5%) 24fps\\r\nhang\n");
  // The encoder reports 5%, which sets the progress to 5. The hook then stops the job from inside
  // that job's own Tick, which has to return with no message box and no escaped exception.
  host.onPendingMessages = [&] {
    if (host.progress == 5) job.Stop();
  };
  driver.Click();
  // Stop has turned the timer off, so this returns true although the encoder's script never ends
  // by itself.
  EXPECT_TRUE(driver.RunUntilIdle());
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_TRUE(driver.unhandledErrors.empty());
  EXPECT_EQ(host.progressCaption, "Progress: stopped");
}

TEST_F(JobLifetimeTest, StopWithoutARunningJobChangesNothing) {
  ScriptSuccessfulTools();
  Convert();
  const std::string output = OutputPath("clip.mp4");
  // The job has already ended, so its finished output must stay and the caption must not turn into
  // "Progress: stopped".
  job.Stop();
  EXPECT_TRUE(FileExists(output));
  EXPECT_EQ(host.progressCaption, "Progress");
}

// An output already there is the user's, not the job's: a job stopped or closed while it reads
// that output back leaves it as it was.
TEST_F(JobLifetimeTest, AnEarlierOutputBeingCheckedOutlivesAStopOrAClose) {
  for (const bool close : {false, true}) {
    FreshJob t;
    t.edits.format = 0;
    const std::string earlier = t.out.Write("clip.mp4", "earlier");
    // With this set, the existing clip.mp4 is checked before any encoding. That check is the
    // second run of the tool scripted below, which hangs, so the stop or close falls in the middle
    // of it.
    t.edits.skipConverted = true;
    t.Script(kKestrune, kProbeScript, 1);
    t.Script(kKestrune, "spawn\nhang\n", 2);
    t.driver.Click();
    ASSERT_TRUE(WaitUntil(
        [&] {
          t.driver.Tick();
          return t.sandbox.SpawnedChild(kKestrune, 2).has_value();
        },
        "the transcoder to start a process of its own"));
    ASSERT_TRUE(t.job.Running());

    if (close) {
      t.job.Close();
    } else {
      t.job.Stop();
    }
    EXPECT_FALSE(t.job.Running());
    // Seven bytes is the length of "earlier", the text written above.
    EXPECT_EQ(std::filesystem::file_size(PathFromText(earlier)), 7u) << close;
    // No encoder run was started, so nothing could have written over the earlier output.
    EXPECT_EQ(t.sandbox.CallCount(kQuorvex), 0) << close;
    EXPECT_TRUE(t.host.boxes.empty()) << close;
    // The earlier output was being read back, as a new one would be.
    EXPECT_EQ(t.host.states[1], JobState::kVerifying);
    EXPECT_EQ(t.job.State(), JobState::kIdle);
  }
}

}  // namespace
}  // namespace zandrel::test
