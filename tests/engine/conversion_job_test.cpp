#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "file_system.h"
#include "job_fixture.h"
#include "text_readings.h"
#include "wait_until.h"

namespace zandrel::test {
namespace {

// One text covers both tools, so the three tool cases below expect the same message whichever file
// is missing or unfit.
const std::string kToolError = "\"quorvex.dll\" or \"kestrune.dll\" error.";

using ConvertCommandTest = JobTest;

struct CheckCase {
  // Printed with each failed expectation, as the loop sets no trace of its own.
  const char* name;
  // Runs after the loop has filled in valid, padded texts, so a case changes only what it wants to
  // break.
  std::function<void(JobTest&, FormEdits&)> arrange;
  std::string expectedMessage;  // "{out}" stands for the trimmed output text
};

TEST_F(ConvertCommandTest, ChecksRunInOrderOnTrimmedTextsAndStopAtTheFirstFailure) {
  // The first case leaves the output empty as well and still expects the source's message, which
  // pins the source check ahead of the output check. The later cases break one thing each.
  const CheckCase cases[] = {
      {"both empty",
       [](JobTest&, FormEdits& w) {
         w.source = " \t";
         w.output = "";
       },
       "Please select one source video file."},
      {"no such source", [](JobTest&, FormEdits& w) { w.source = "  /no/such/clip.rm \r\n"; },
       "The source video file not exists."},
      {"source is a folder", [](JobTest&, FormEdits& w) { w.source = w.output; },
       "The source video file not exists."},
      {"no output", [](JobTest&, FormEdits& w) { w.output = "   "; },
       "Please input one output folder."},
      {"no such folder", [](JobTest&, FormEdits& w) { w.output = " /no/such/folder "; },
       "Directory \"/no/such/folder\" don't exists."},
      {"output is a file", [](JobTest& t, FormEdits& w) { w.output = t.source; },
       "Directory \"{out}\" don't exists."},
      {"encoder missing",
       [](JobTest& t, FormEdits&) { std::filesystem::remove(t.sandbox.ToolPath(kQuorvex)); },
       kToolError},
      {"transcoder is a folder",
       [](JobTest& t, FormEdits&) {
         // The file has to go first, as a folder can't be created at a path that a file holds.
         std::filesystem::remove(t.sandbox.ToolPath(kKestrune));
         std::filesystem::create_directory(t.sandbox.ToolPath(kKestrune));
       },
       kToolError},
      {"transcoder too short",
       [](JobTest& t, FormEdits&) {
         // The file is still there at 2047 bytes, so this case fails on its length and not on its
         // absence.
         std::filesystem::resize_file(t.sandbox.ToolPath(kKestrune), 2047);
       },
       kToolError},
  };
  for (const auto& c : cases) {
    FreshJob fixture;
    FormEdits& w = fixture.edits;
    const RecordingHost& host = fixture.host;
    // The blanks and the tab around both texts make every case, also those that leave a text
    // alone, depend on trimming.
    w.source = "  " + fixture.source + " ";
    w.output = "\t" + fixture.out.Path() + "  ";
    c.arrange(fixture, w);
    // Taken after arrange, which may replace the texts, and before the click, so that the
    // expectation comes from what was typed. The checks below want the form to hold the trimmed
    // texts afterwards.
    const std::string trimmedSource = Trim(w.source);
    const std::string trimmedOutput = Trim(w.output);
    fixture.driver.Click();

    std::string expected = c.expectedMessage;
    if (const auto at = expected.find("{out}"); at != std::string::npos) {
      // Five is the length of "{out}". In the case "output is a file" the output text is the
      // source's path, so the expected message names that path.
      expected.replace(at, 5, trimmedOutput);
    }
    ASSERT_EQ(host.boxes.size(), 1u) << c.name;
    EXPECT_EQ(host.boxes[0].text, expected) << c.name;
    EXPECT_EQ(host.boxes[0].caption, "ERROR") << c.name;
    EXPECT_EQ(host.boxes[0].icon, MessageIcon::kError) << c.name;
    EXPECT_EQ(SourceBoxText(w.Request()), trimmedSource) << c.name;
    EXPECT_EQ(w.Request().outputFolder, trimmedOutput) << c.name;
    EXPECT_FALSE(host.timerEnabled) << c.name;
    EXPECT_TRUE(host.controlsEnabled) << c.name;
    EXPECT_EQ(fixture.job.Fields().FStep, stIdle) << c.name;
    // A failed check stops the job before even the probe, the first tool to run.
    EXPECT_EQ(fixture.sandbox.CallCount(kKestrune), 0) << c.name;
  }
}

TEST_F(ConvertCommandTest, NoSelectedFormatTellsTheUserAndStartsNoJob) {
  edits.format = -1;
  driver.Click();
  // This message arrives through the host's plain messages and not as a box with caption and icon,
  // so the boxes must stay empty.
  EXPECT_EQ(host.plainMessages,
            (std::vector<std::string>{"Please select one output video format."}));
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_FALSE(host.timerEnabled);
  EXPECT_EQ(job.Fields().FStep, stIdle);
  EXPECT_EQ(sandbox.CallCount(kKestrune), 0);
}

using JobFlowTest = JobTest;

TEST_F(JobFlowTest, OneStepJobProbesEncodesAndReportsSuccess) {
  ScriptSuccessfulTools();
  // Comes after ScriptSuccessfulTools so that this script is the encoder's: it puts a status line
  // with 5% ahead of the usual output, which the progress history must show further down.
  Script(kQuorvex, "print Pos: 1.0s 24f ( 5%) 24fps\\r\n" + std::string(kEncodeScript));
  bool sawBusyLooks = false;
  // Sampled while the job runs, because the controls are enabled again by the time Convert
  // returns.
  host.onPendingMessages = [&] { sawBusyLooks |= !host.controlsEnabled; };
  Convert();

  const std::string output = OutputPath("clip.mp4");
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "Success saving as \"" + output + "\".");
  EXPECT_EQ(host.boxes[0].caption, "INFORMATION");
  EXPECT_EQ(host.boxes[0].icon, MessageIcon::kInformation);
  // The bar stands at 100 while the verdict is shown and goes back to 0 only afterwards, so the
  // value is the one recorded with the box.
  EXPECT_EQ(host.boxes[0].progressWhileShown, 100);
  EXPECT_EQ(host.boxes[0].progressCaptionWhileShown, "Progress: output \"" + output + "\" ...");
  EXPECT_TRUE(sawBusyLooks);
  EXPECT_NE(std::find(host.progressHistory.begin(), host.progressHistory.end(), 5),
            host.progressHistory.end());

  // Back to idle.
  EXPECT_EQ(host.progress, 0);
  EXPECT_EQ(host.progressCaption, "Progress");
  EXPECT_TRUE(host.controlsEnabled);
  EXPECT_FALSE(host.timerEnabled);
  EXPECT_EQ(job.Fields().FOutputFile, "");
  EXPECT_EQ(job.Fields().FDuration, 10u);
  EXPECT_EQ(job.Fields().FBitrate, "512");
  EXPECT_EQ(FileSizeOf(output), 1000u);
  // The probe reads the source, and once the encoder has ended, the output.
  EXPECT_EQ(sandbox.CallCount(kKestrune), 2);
  EXPECT_EQ(sandbox.RecordedArgv(kKestrune, 1),
            (std::vector<std::string>{sandbox.ToolPath(kKestrune), "-i", source}));
  // The encoder writes a working file, which the probe reads back before it takes its name.
  const auto encoderArgv = sandbox.RecordedArgv(kQuorvex, 1);
  ASSERT_GE(encoderArgv.size(), 5u);
  // The arguments run tool, source, "-o", file, which puts the written file at index 3; the size
  // check above keeps this index in range.
  const std::string working = encoderArgv[3];
  EXPECT_TRUE(IsWorkingFile(working, out.Path(), ".mp4")) << working;
  EXPECT_EQ(
      std::vector<std::string>(encoderArgv.begin(), encoderArgv.begin() + 5),
      (std::vector<std::string>{sandbox.ToolPath(kQuorvex), source, "-o", working, "-noskip"}));
  EXPECT_EQ(sandbox.RecordedArgv(kKestrune, 2),
            (std::vector<std::string>{sandbox.ToolPath(kKestrune), "-i", working}));
  // The working name is gone while the output has its 1000 bytes: the file was moved to its final
  // name and not copied.
  EXPECT_FALSE(FileExists(working));
}

TEST_F(JobFlowTest, TwoStepJobTranscodesTheIntermediateFileAndDeletesIt) {
  // Format 9 takes two steps: the encoder makes an .mp4, which the transcoder turns into the .mov.
  ScriptSuccessfulTools(9);
  Convert();

  const std::string output = OutputPath("clip.mov");
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "Success saving as \"" + output + "\".");
  EXPECT_EQ(FileSizeOf(output), 2000u);
  // The whole history is compared, so a caption set twice or out of order fails too. The first
  // one, without a step, belongs to the probing.
  EXPECT_EQ(host.captionHistory,
            (std::vector<std::string>{"Progress: output \"" + output + "\" ...",
                                      "Progress: output \"" + output + "\" ... (step 1)",
                                      "Progress: output \"" + output + "\" ... (step 2)"}));
  // The transcoder reads its time against the probe's duration: 5 s of 10 s.
  EXPECT_NE(std::find(host.progressHistory.begin(), host.progressHistory.end(), 50),
            host.progressHistory.end());

  // The intermediate file lies in a folder of the job's own in the temporary folder.
  const std::string intermediate = sandbox.RecordedArgv(kQuorvex, 1)[3];
  EXPECT_EQ(intermediate.rfind(temp.Path() + "zandrel-", 0), 0u) << intermediate;
  EXPECT_TRUE(intermediate.ends_with("/clip.mp4")) << intermediate;
  // The observer heard of every step, of the verdict and of the end.
  EXPECT_EQ(host.states,
            (std::vector<JobState>{JobState::kProbing, JobState::kEncoding,
                                   JobState::kTranscoding, JobState::kVerifying,
                                   JobState::kEnding, JobState::kIdle}));
  // Call 2 is the transcoder, whose last argument is the file it writes.
  const std::string working = sandbox.RecordedArgv(kKestrune, 2).back();
  EXPECT_TRUE(IsWorkingFile(working, out.Path(), ".mov")) << working;
  EXPECT_EQ(sandbox.RecordedArgv(kKestrune, 2),
            (std::vector<std::string>{sandbox.ToolPath(kKestrune), "-i", intermediate, "-y",
                                      "-vcodec", "copy", working}));
  EXPECT_EQ(sandbox.RecordedArgv(kKestrune, 3),
            (std::vector<std::string>{sandbox.ToolPath(kKestrune), "-i", working}));
  EXPECT_TRUE(TempFolderIsEmpty());
}

TEST_F(JobFlowTest, FilesOfOthersInTheTemporaryFolderAreLeftAlone) {
  ScriptSuccessfulTools(11);
  // This is the plain name an intermediate file for this source would have, so a job that wrote
  // straight into the temporary folder would overwrite or delete it.
  temp.Write("clip.mp4", "someone else's");
  Convert();
  const std::string intermediate = sandbox.RecordedArgv(kQuorvex, 1)[3];
  EXPECT_NE(intermediate, temp.Path() + "clip.mp4");
  EXPECT_TRUE(FileExists(temp.Path() + "clip.mp4"));
  EXPECT_FALSE(FileExists(intermediate));
  // One entry means that the job's own folder is gone as well, not just the file in it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path()), {}), 1);
  EXPECT_EQ(host.boxes.at(0).text, "Success saving as \"" + OutputPath("clip.mp3") + "\".");
}

TEST_F(JobFlowTest, ToolsThatLeaveNoUsableFileEndInTheFailureVerdict) {
  const EncoderCase cases[] = {
      {"one-step, no output", 0, "print nothing written\\n\n"},
      {"one-step, empty output", 7, "write after:-o 0\n"},
      {"two-step, no intermediate file", 9, ""},
      {"two-step, empty intermediate file", 10, "write after:-o 0\n"},
  };
  for (const auto& c : cases) {
    FreshJob t;
    t.ScriptSuccessfulTools(c.format);
    // Replaces the encoder's script only; the probe keeps its successful one, so the failure comes
    // from the encoder's file.
    t.Script(kQuorvex, c.encoderScript);
    t.Convert();
    ASSERT_EQ(t.host.boxes.size(), 1u) << c.name;
    EXPECT_EQ(FirstLine(t.host.boxes[0].text), "Can't codec \"" + t.source + "\".") << c.name;
    EXPECT_EQ(t.host.boxes[0].caption, "ERROR") << c.name;
    // The single call is the probe of the source. Without a usable file there is neither a
    // transcoding nor a reading back.
    EXPECT_EQ(t.sandbox.CallCount(kKestrune), 1) << c.name << ": the transcoder must not run";
    EXPECT_TRUE(std::filesystem::is_empty(t.out.Path())) << c.name << ": empty output left";
    EXPECT_TRUE(t.TempFolderIsEmpty()) << c.name;
    EXPECT_TRUE(t.host.controlsEnabled) << c.name;
    EXPECT_EQ(t.host.progressCaption, "Progress") << c.name;
  }
}

TEST_F(JobFlowTest, SilentProbeStillEncodesWithTheDefaultBitrate) {
  Script(kKestrune, kProbeScript);
  // Silences call 1 alone. The script above still answers the later call that reads the output
  // back, so the job can end in success.
  Script(kKestrune, "", 1);
  Script(kQuorvex, kEncodeScript);
  edits.format = 4;
  Convert();
  // With nothing read from the probe the duration stays 0, and the encoder gets bitrate=768 where
  // a probed job has 512.
  EXPECT_EQ(job.Fields().FDuration, 0u);
  EXPECT_EQ(sandbox.RecordedArgv(kQuorvex, 1).back(),
            "subq=5:8x8dct:frameref=2:bframes=3:b_pyramid:weight_b:bitrate=768");
  EXPECT_EQ(host.boxes.at(0).text, "Success saving as \"" + OutputPath("clip-h264.avi") + "\".");
}

TEST_F(JobFlowTest, ProbedBitrateReachesTheMpeg1Transcoder) {
  ScriptSuccessfulTools(1);
  Convert();
  const auto argv = sandbox.RecordedArgv(kKestrune, 2);
  EXPECT_NE(std::find(argv.begin(), argv.end(), "512k"), argv.end());
}

TEST_F(JobFlowTest, AnEndedToolsLastWordsAreParsedInTheTickThatEndsItsStep) {
  Script(kKestrune, kProbeScript);
  // The encoder never ends by itself, so the job is still in the encode step when the test looks
  // at it.
  Script(kQuorvex, "hang\n");
  driver.Click();
  // A zombie has exited but has not been waited for, so all its output is written and the job
  // hasn't noticed its end. The one tick that follows must therefore both read the text and leave
  // the step.
  ASSERT_TRUE(WaitUntil([] { return !ZombieChildren().empty(); }, "the probe to exit"));
  driver.Tick();
  EXPECT_EQ(job.Fields().FDuration, 10u);
  EXPECT_EQ(job.Fields().FStep, stEncode);
}

TEST_F(JobFlowTest, ATickThatReadsARunningToolsTextDoesNotEndTheStep) {
  // The probe goes on once the test has seen its first words read.
  Script(kKestrune, "print Input #0\\n\nawait done\n" + std::string(kProbeScript));
  Script(kQuorvex, "hang\n");
  driver.Click();
  ASSERT_TRUE(WaitUntil(
      [&] {
        // Ticking inside the condition gives the job its only chance to read the pipe, as no real
        // timer runs here.
        driver.Tick();
        return !job.Fields().FProbeLog.empty();
      },
      "the probe's first words"));
  EXPECT_EQ(job.Fields().FStep, stProbe) << "the step ended while its tool still ran";
  // Lets the waiting probe go on to print the lines that hold the duration.
  sandbox.Open("done");
  ASSERT_TRUE(WaitUntil(
      [&] {
        driver.Tick();
        return job.Fields().FStep == stEncode;
      },
      "the encode step"));
  EXPECT_EQ(job.Fields().FDuration, 10u) << "the probe's last words were lost";
}

TEST_F(JobFlowTest, LateTicksAndTicksDuringMessagesChangeNothing) {
  ScriptSuccessfulTools();
  int nestedTicks = 0;
  host.onPendingMessages = [&] {
    // Counted so that the test can prove below that ticks really arrived inside other ticks.
    ++nestedTicks;
    job.Tick();  // a tick delivered while another one is in progress
  };
  Convert();
  host.onPendingMessages = nullptr;
  EXPECT_GT(nestedTicks, 0);
  ASSERT_EQ(host.boxes.size(), 1u);

  // These ticks come after the job has ended, and a second verdict would show as a second box.
  driver.Tick();
  driver.Tick();
  EXPECT_EQ(host.boxes.size(), 1u);
  EXPECT_TRUE(driver.unhandledErrors.empty());
}

TEST_F(JobFlowTest, ProbeThatCannotStartReportsAndStaysIdle) {
  // Without the execute permission the file still passes the check made on the click, as the text
  // below is not the tool error, but it can't be started.
  std::filesystem::permissions(sandbox.ToolPath(kKestrune), std::filesystem::perms::owner_read);
  driver.Click();
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "Can't start to codec video.");
  EXPECT_TRUE(host.controlsEnabled);
  EXPECT_FALSE(host.timerEnabled);
}

TEST_F(JobFlowTest, EncoderThatCannotStartEndsTheJobWithoutAVerdict) {
  // The probe works here, so the job is already under way when the start fails, and its temporary
  // folder has to be cleared again.
  ScriptSuccessfulTools(8);
  std::filesystem::permissions(sandbox.ToolPath(kQuorvex), std::filesystem::perms::owner_read);
  Convert();
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "Can't start to codec video.");
  EXPECT_EQ(host.boxes[0].caption, "ERROR");
  EXPECT_TRUE(host.controlsEnabled);
  EXPECT_FALSE(host.timerEnabled);
  EXPECT_TRUE(TempFolderIsEmpty());
  EXPECT_TRUE(std::filesystem::is_empty(out.Path()));
}

TEST_F(JobFlowTest, SourceThatVanishesBeforeTheEncodeStepFailsTheJob) {
  // The probe's last argument is the source, so the source disappears during the probe, after the
  // checks on the click have passed.
  Script(kKestrune, "remove last\n" + std::string(kProbeScript));
  Script(kQuorvex, kEncodeScript);
  Convert();
  // The missing source is noticed before the encoder starts, and the user gets the ordinary
  // failure verdict.
  EXPECT_EQ(sandbox.CallCount(kQuorvex), 0);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(FirstLine(host.boxes[0].text), "Can't codec \"" + source + "\".");
}

// A file that exists but cannot be opened for measuring ends the job once, cleanly.
TEST_F(JobFlowTest, UnmeasurableFileEndsTheJobWithOneErrorReport) {
  // A socket can't be bound to a path already in use, so the output case clears the path first.
  const EncoderCase cases[] = {
      {"intermediate file", 9, "socket after:-o\n"},
      {"output file", 0, "remove after:-o\nsocket after:-o\n"},
  };
  for (const auto& c : cases) {
    FreshJob t;
    t.ScriptSuccessfulTools(c.format);
    t.Script(kQuorvex, c.encoderScript);
    t.Convert();
    // A job that had not ended would report its error again on these two ticks, and the count
    // below would exceed one.
    t.driver.Tick();
    t.driver.Tick();
    ASSERT_EQ(t.driver.unhandledErrors.size(), 1u) << c.name;
    EXPECT_FALSE(t.driver.unhandledErrors[0].empty()) << c.name;
    EXPECT_EQ(t.driver.unhandledErrors[0].back(), '.') << c.name;
    EXPECT_TRUE(t.host.boxes.empty()) << c.name << ": no verdict";
    EXPECT_FALSE(t.host.timerEnabled) << c.name;
    EXPECT_TRUE(t.host.controlsEnabled) << c.name;
    EXPECT_EQ(t.host.progressCaption, "Progress") << c.name;
    // Only the source was probed: the job ends at the measuring, before any transcoding or reading
    // back.
    EXPECT_EQ(t.sandbox.CallCount(kKestrune), 1) << c.name;
    EXPECT_TRUE(t.TempFolderIsEmpty()) << c.name;
    EXPECT_EQ(t.job.Fields().FOutputFile, "") << c.name;
  }
}

}  // namespace
}  // namespace zandrel::test
