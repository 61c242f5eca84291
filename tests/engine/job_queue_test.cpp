#include "job_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <string>

#include "job_driver.h"
#include "job_fixture.h"
#include "queue_texts.h"
#include "source_list.h"
#include "wait_until.h"

namespace zandrel::test {
namespace {

namespace fs = std::filesystem;

// A queue over the fake tools, with three source clips and an output folder.
class JobQueueTest : public ::testing::Test {
 public:
  JobQueueTest() {
    for (const char* name : {"a.rm", "b.rm", "c.rmvb"}) sources.push_back(media.Write(name, "x"));
    edits.output = out.Path();
    sandbox.SetScript(kKestrune, kProbeScript);
    sandbox.SetScript(kQuorvex, kEncodeScript);
    // Busy looks must last from the first file's start to the end of the last.
    host.onPendingMessages = [this] {
      if (!host.controlsEnabled) sawBusy = true;
      if (sawBusy && host.controlsEnabled && host.boxes.empty()) idleBeforeTheEnd = true;
    };
  }
  ~JobQueueTest() override { queue.Close(); }

  void ConvertAll() {
    edits.source = FormatSourceList(sources);
    driver.Click();
  }
  // Ticks as a window's timer would until the condition holds.
  bool TickUntil(const std::function<bool()>& condition, std::string_view what) {
    return WaitUntil(
        [&] {
          if (condition()) return true;
          driver.Tick();
          return false;
        },
        what);
  }
  bool Output(const char* name) const { return fs::exists(out.Path() + name); }
  bool CaptionSeen(const std::string& text) const {
    return std::find(host.captionHistory.begin(), host.captionHistory.end(), text) !=
           host.captionHistory.end();
  }
  // A caption that is `running` followed by the step's time, elapsed or left ("0:00 elapsed"),
  // which depends on how fast the machine is.
  // The step's time, then the output's expected size: MP4's rates over the probe's 10 s.
  bool CaptionSeenWithStepTime(const std::string& running) const {
    static const std::regex stepTime(R"( \d+:\d\d (elapsed|left), about 1\.3 MB)");
    return std::any_of(host.captionHistory.begin(), host.captionHistory.end(),
                       [&](const std::string& caption) {
                         return caption.starts_with(running) &&
                                std::regex_match(caption.substr(running.size()), stepTime);
                       });
  }

  ToolSandbox sandbox;
  TempFolder media;
  TempFolder out;
  TempFolder temp;
  TempDirectoryOverride tempOverride{temp.Path()};
  std::vector<std::string> sources;
  FormEdits edits;
  RecordingHost host;
  JobQueue queue{host,
                 host,
                 sandbox.AppDir(),
                 {sandbox.SampledBytes(kQuorvex), sandbox.SampledBytes(kKestrune)}};
  JobDriver driver{host, edits, queue};
  bool sawBusy = false;
  bool idleBeforeTheEnd = false;
};

// A queue on fixtures of its own, for a table of cases inside one test.
class FreshQueue : public JobQueueTest {
  void TestBody() override {}
};

TEST_F(JobQueueTest, OneFileRunsAsTheJobAloneWithTheTimeAndSizeInTheCaption) {
  // Each status line waits for the one before to be read: the job reads only the first of a
  // chunk, as a busy machine may hand it several.
  sandbox.SetScript(kQuorvex,
                    "print Pos: 1.0s 24f ( 40%) \\r\nawait second\n"
                    "print Pos: 1.0s 24f ( 30%) \\r\nawait third\n"
                    "print Pos: 2.0s 48f ( 60%) \\r\nawait end\n"
                    "write after:-o 1000\n" +
                        std::string(kWholeSourceDone));
  const auto& history = host.progressHistory;
  const auto shown = [&](int position) {
    return std::count(history.begin(), history.end(), position);
  };
  edits.source = "  " + sources[0] + " ";
  driver.Click();
  ASSERT_TRUE(TickUntil([&] { return shown(40) == 1; }, "the bar at 40"));
  sandbox.Open("second");
  // A lower percentage keeps the bar where it was.
  ASSERT_TRUE(TickUntil([&] { return shown(40) == 2; }, "a second report at 40"));
  sandbox.Open("third");
  ASSERT_TRUE(TickUntil([&] { return shown(60) == 1; }, "the bar at 60"));
  sandbox.Open("end");
  ASSERT_TRUE(driver.RunUntilIdle());

  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "Success saving as \"" + out.Path() + "a.mp4\".");
  EXPECT_EQ(SourceBoxText(edits.Request()), sources[0]) << "the source box shows the file as read";
  EXPECT_TRUE(CaptionSeen("Progress: output \"" + out.Path() + "a.mp4\" ..."));
  EXPECT_TRUE(CaptionSeenWithStepTime("Progress: output \"" + out.Path() + "a.mp4\" ... 60%,"));
  EXPECT_EQ(host.boxes[0].progressCaptionWhileShown,
            "Progress: output \"" + out.Path() + "a.mp4\" ...")
      << "the times of the ended step were left";
  EXPECT_EQ(shown(30), 0) << "the bar moved backwards";
  EXPECT_FALSE(idleBeforeTheEnd);
}

TEST_F(JobQueueTest, SeveralFilesRunOneAfterAnotherAndEndWithOneSummary) {
  sandbox.SetScript(kQuorvex, "print no output\\n\nexit 1\n", 2);
  edits.format = 1;  // two steps each
  // Calls of the transcoder: probe, transcode and check of a, probe of b, probe, transcode and
  // check of c.
  sandbox.SetScript(kKestrune, kTranscodeScript, 2);
  sandbox.SetScript(kKestrune, kTranscodeScript, 6);
  ConvertAll();
  ASSERT_TRUE(driver.RunUntilIdle());

  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].caption, "ERROR");
  EXPECT_TRUE(
      host.boxes[0].text.starts_with("2 of 3 files converted.\n\n\"" + sources[1] + "\": "))
      << host.boxes[0].text;
  EXPECT_TRUE(Output("a.mpg"));
  EXPECT_FALSE(Output("b.mpg"));
  EXPECT_TRUE(Output("c.mpg"));
  EXPECT_TRUE(fs::is_empty(temp.Path()));
  EXPECT_TRUE(CaptionSeen("Progress: File 1 of 3, output \"" + out.Path() + "a.mpg\" ..."));
  EXPECT_TRUE(
      CaptionSeen("Progress: File 3 of 3, output \"" + out.Path() + "c.mpg\" ... (step 2)"));
  EXPECT_EQ(SourceBoxText(edits.Request()), FormatSourceList(sources));
  EXPECT_FALSE(idleBeforeTheEnd) << "the looks went idle between files";
  EXPECT_EQ(std::count(host.states.begin(), host.states.end(), JobState::kIdle), 1);
  EXPECT_EQ(host.states.back(), JobState::kIdle);
  EXPECT_EQ(queue.State(), JobState::kIdle);
  EXPECT_TRUE(host.controlsEnabled);
  EXPECT_FALSE(host.timerEnabled);

  // All converted: the summary is good news.
  fs::remove_all(out.Path());
  fs::create_directory(out.Path());
  edits.format = 0;  // later calls of the tools all succeed
  ConvertAll();
  ASSERT_TRUE(driver.RunUntilIdle());
  ASSERT_EQ(host.boxes.size(), 2u);
  EXPECT_EQ(host.boxes[1].text, "3 of 3 files converted.");
  EXPECT_EQ(host.boxes[1].caption, "INFORMATION");
}

TEST_F(JobQueueTest, ATickDueWhileAFileEndsStartsTheNextOnceTheEndedFilesTickHasReturned) {
  // As a busy machine's message loop does: the timer's next tick comes due while the job that
  // has just ended handles the window's messages.
  bool ticking = false;
  const std::function<void()> trackLooks = host.onPendingMessages;
  host.onPendingMessages = [&] {
    trackLooks();
    if (ticking) return;
    ticking = true;
    queue.Tick();
    ticking = false;
  };
  ConvertAll();
  ASSERT_TRUE(driver.RunUntilIdle());

  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "3 of 3 files converted.");
  for (const char* name : {"a.mp4", "b.mp4", "c.mp4"}) EXPECT_TRUE(Output(name)) << name;
  EXPECT_EQ(sandbox.CallCount(kQuorvex), 3);
}

TEST_F(JobQueueTest, EveryFileIsCheckedBeforeTheFirstStarts) {
  const std::string missing = media.Path() + "gone.rm";
  sources.insert(sources.begin() + 1, missing);
  ConvertAll();
  edits.output = out.Path() + "none";
  sources.erase(sources.begin() + 1);
  ConvertAll();

  ASSERT_EQ(host.boxes.size(), 2u);
  EXPECT_EQ(host.boxes[0].text, "The source video file not exists.\n\"" + missing + "\"");
  EXPECT_EQ(host.boxes[1].text, "Directory \"" + out.Path() + "none\" don't exists.");
  EXPECT_EQ(host.boxes[1].caption, "ERROR");
  EXPECT_EQ(sandbox.CallCount(kKestrune), 0);
  EXPECT_TRUE(host.controlsEnabled);
}

TEST(JobQueueStopTest, StoppingOneFileGoesOnWithTheNext) {
  // The first file's probe or its encoder never ends by itself.
  const struct {
    const char* during;
    const char* tool;
  } cases[] = {{"the probe", kKestrune}, {"the encoder", kQuorvex}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.during);
    FreshQueue t;
    t.sandbox.SetScript(c.tool, "hang\n", 1);
    t.ConvertAll();
    ASSERT_TRUE(t.TickUntil([&] { return t.sandbox.CallCount(c.tool) == 1; },
                            "the first file's tool to start"));
    EXPECT_EQ(t.queue.CurrentSource(), t.sources[0]);
    EXPECT_EQ(t.queue.FileNumber(), 1);
    EXPECT_EQ(t.queue.FileCount(), 3);
    t.queue.StopFile();
    ASSERT_TRUE(t.driver.RunUntilIdle());

    ASSERT_EQ(t.host.boxes.size(), 1u);
    EXPECT_EQ(t.host.boxes[0].text,
              "2 of 3 files converted.\n\n\"" + t.sources[0] + "\": Stopped.");
    EXPECT_FALSE(t.Output("a.mp4"));
    EXPECT_TRUE(t.Output("b.mp4"));
    EXPECT_EQ(t.sandbox.CallCount(kQuorvex), c.tool == kQuorvex ? 3 : 2);
    EXPECT_FALSE(t.idleBeforeTheEnd);
  }
}

TEST_F(JobQueueTest, StoppingAllEndsTheRunAtOnce) {
  edits.format = 9;  // an intermediate file to clean up
  sandbox.SetScript(kKestrune, kTranscodeScript, 2);
  sandbox.SetScript(kQuorvex, "write after:-o 500\nhang\n", 2);
  ConvertAll();
  ASSERT_TRUE(
      TickUntil([this] { return sandbox.CallCount(kQuorvex) == 2 && !fs::is_empty(temp.Path()); },
                "the second file's encoder to write its intermediate file"));
  queue.StopAll();

  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "1 of 3 files converted.\n\n\"" + sources[1] +
                                      "\": Stopped.\n\"" + sources[2] + "\": Not started.");
  EXPECT_EQ(host.progressCaption, "Progress: stopped");
  EXPECT_TRUE(host.controlsEnabled);
  EXPECT_FALSE(host.timerEnabled);
  EXPECT_FALSE(queue.Running());
  EXPECT_TRUE(fs::is_empty(temp.Path()));
  EXPECT_EQ(std::distance(fs::directory_iterator(out.Path()), fs::directory_iterator()), 1);
  EXPECT_TRUE(Output("a.mov"));
}

// The stop question names the file that runs when it is asked, and an answer stops only that
// file; a question whose file ends first is taken away and stops nothing.
TEST_F(JobQueueTest, AStopQuestionStopsOnlyTheFileItNamesAndGoesAwayWhenThatFileEnds) {
  sandbox.SetScript(kQuorvex, "await first\n" + std::string(kEncodeScript), 1);
  sandbox.SetScript(kQuorvex, "hang\n", 2);
  ConvertAll();
  ASSERT_TRUE(TickUntil([&] { return sandbox.CallCount(kQuorvex) == 1; },
                        "the first file's encoder to start"));

  // While the question is shown, the first file ends and the second starts.
  host.answers = {StopAnswer::kThisFile};
  bool inQuestion = false;
  host.onPendingMessages = [&] {
    if (inQuestion || host.questions.empty()) return;
    inQuestion = true;
    sandbox.Open("first");
    EXPECT_TRUE(TickUntil([&] { return host.outdatedQuestions == 1; },
                          "the question to go when its file ended"));
    inQuestion = false;
  };
  queue.AskToStop();
  host.onPendingMessages = nullptr;
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(host.questions[0].text,
            StopQuestionText(sources[0], 1, 3));
  EXPECT_TRUE(host.questions[0].offersAllFiles);
  EXPECT_EQ(queue.FileNumber(), 2);
  EXPECT_TRUE(queue.Running()) << "the second file was stopped by a question about the first";

  // Asked again, about the second file: all files stop.
  host.answers = {StopAnswer::kAllFiles};
  queue.AskToStop();
  EXPECT_EQ(host.questions.back().text, StopQuestionText(sources[1], 2, 3));
  EXPECT_FALSE(queue.Running());
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "1 of 3 files converted.\n\n\"" + sources[1] +
                                    "\": Stopped.\n\"" + sources[2] + "\": Not started.");
}

// Closing asks only while a file runs; while a verdict is shown the close waits without a
// question.
// Status at 40%, then waits for the gate NAME before it ends well.
std::string EncoderWaitingAt40(const std::string& gate) {
  return "print Pos:   4.0s    96f ( 40%) \\r\nawait " + gate + "\n" + "write after:-o 1000\n" +
         kWholeSourceDone;
}

TEST_F(JobQueueTest, APauseHoldsTheQueueAndSaysPausedUntilItIsResumed) {
  sandbox.SetScript(kQuorvex, EncoderWaitingAt40("go"), 1);
  ConvertAll();
  ASSERT_TRUE(TickUntil([&] { return host.progress == 40; }, "the bar at 40"));
  const std::string running = "Progress: File 1 of 3, output \"" + out.Path() + "a.mp4\" ... 40%,";
  const std::string paused = running + " paused, about 1.3 MB";

  queue.Pause();
  EXPECT_TRUE(queue.Paused());
  EXPECT_EQ(host.states.back(), JobState::kPaused);
  EXPECT_EQ(host.progressCaption, paused);
  EXPECT_FALSE(host.controlsEnabled) << "paused is busy";
  // However often the timer ticks, nothing moves on.
  for (int tick = 0; tick < 20; ++tick) driver.Tick();
  EXPECT_EQ(host.states.back(), JobState::kPaused);
  EXPECT_EQ(sandbox.CallCount(kQuorvex), 1);
  EXPECT_EQ(host.progressCaption, paused);

  queue.Resume();
  EXPECT_FALSE(queue.Paused());
  EXPECT_EQ(host.states.back(), JobState::kEncoding);
  EXPECT_TRUE(host.progressCaption.starts_with(running + " 0:")) << host.progressCaption;
  sandbox.Open("go");
  ASSERT_TRUE(driver.RunUntilIdle());
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "3 of 3 files converted.");
  EXPECT_TRUE(Output("a.mp4") && Output("b.mp4") && Output("c.mp4"));
}

TEST_F(JobQueueTest, StopAndCloseStillWorkWhilePausedAndAStopEndsThePause) {
  sandbox.SetScript(kQuorvex, EncoderWaitingAt40("never"), 1);
  sandbox.SetScript(kQuorvex, EncoderWaitingAt40("never"), 2);
  ConvertAll();
  ASSERT_TRUE(TickUntil([&] { return host.progress == 40; }, "the bar at 40"));
  queue.Pause();
  ASSERT_TRUE(queue.Paused());

  queue.StopFile();
  EXPECT_FALSE(queue.Paused());
  EXPECT_FALSE(Output("a.mp4")) << "the stopped file's output is left";
  ASSERT_TRUE(TickUntil([&] { return sandbox.CallCount(kQuorvex) == 2 && host.progress == 40; },
                        "the next file at 40"));
  EXPECT_NE(host.states.back(), JobState::kPaused) << "the next file starts unpaused";

  queue.Pause();
  ASSERT_EQ(host.states.back(), JobState::kPaused);
  queue.Close();
  EXPECT_FALSE(Output("b.mp4")) << "the closed file's output is left";
  EXPECT_TRUE(ChildProcesses().empty()) << "the paused tool outlived the close";
}

TEST_F(JobQueueTest, TheCloseQuestionComesOnlyWhileAFileRuns) {
  EXPECT_TRUE(queue.AskToClose()) << "an idle queue closes at once";
  sandbox.SetScript(kQuorvex, "await end\n" + std::string(kEncodeScript), 1);
  edits.source = sources[0];
  driver.Click();
  ASSERT_TRUE(TickUntil([&] { return sandbox.CallCount(kQuorvex) == 1; },
                        "the encoder to start"));

  host.answers = {StopAnswer::kNone};
  EXPECT_FALSE(queue.AskToClose());
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(host.questions[0].text, kStopAndQuitQuestion);
  EXPECT_FALSE(host.questions[0].offersAllFiles);
  EXPECT_TRUE(queue.Running()) << "a no stopped the file";

  std::optional<bool> closableDuringVerdict;
  host.onPendingMessages = [&] {
    if (!host.boxes.empty() && !closableDuringVerdict) closableDuringVerdict = queue.AskToClose();
  };
  sandbox.Open("end");
  ASSERT_TRUE(driver.RunUntilIdle());
  EXPECT_EQ(closableDuringVerdict, false);
  EXPECT_EQ(host.questions.size(), 1u) << "a question while the verdict was shown";

  host.onPendingMessages = nullptr;
  sandbox.SetScript(kQuorvex, "hang\n", 2);
  driver.Click();
  ASSERT_TRUE(TickUntil([&] { return sandbox.CallCount(kQuorvex) == 2; },
                        "the second run's encoder to start"));
  host.answers = {StopAnswer::kThisFile};
  EXPECT_TRUE(queue.AskToClose());
  EXPECT_FALSE(queue.Running()) << "a yes left the file running";
}

}  // namespace
}  // namespace zandrel::test
