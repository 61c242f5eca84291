/*
 * Feeds ParseToolOutput pieces of tool output as reads would deliver them and checks what ends up
 * in JobFields and on the progress bar. FStep selects what is read: the probe and transcode steps
 * log the text and look for duration and bitrate, while the encode and transcode steps look for
 * progress, each in its own format. Since JobFields carries the log and the values from one call
 * to the next, the order of the calls matters, and tests that need a clean start use a fresh one.
 */
#include "tool_output_parser.h"

#include <gtest/gtest.h>

#include "recording_host.h"

namespace zandrel {
namespace {

using test::RecordingHost;

const char kProbeReport[] =
    "Input #0, rm, from 'clip.rmvb':\n"
    "  Duration: 00:01:23.45, start: 0.000000, bitrate: 512 kb/s\n"
    "    Stream #0:0: Video: rv20\n";

class ParseToolOutputTest : public ::testing::Test {
 protected:
  // Successive calls share `job`, and so stand for successive reads of one tool's output.
  void Parse(const std::string& chunk) { ParseToolOutput(chunk, job, showProgress); }

  JobFields job;
  RecordingHost host;
  // Shows a position as a job does: the bar moves, then the host handles its events.
  const ShowProgress showProgress = [this](int position) {
    host.ProgressPositionChanged(position);
    host.ProcessMessages();
  };
};

TEST_F(ParseToolOutputTest, ProbeReportGivesDurationAndBitrate) {
  job.FStep = stProbe;
  Parse(kProbeReport);
  EXPECT_EQ(job.FDuration, 83u);
  EXPECT_EQ(job.FBitrate, "512");
  ASSERT_EQ(job.FProbeLog.size(), 1u);
  // ProbeLogText puts a line break after the logged read.
  EXPECT_EQ(ProbeLogText(job), std::string(kProbeReport) + "\r\n");
  EXPECT_TRUE(host.progressHistory.empty());
}

TEST_F(ParseToolOutputTest, ReportSplitAcrossReadsBetweenFieldsStillReads) {
  job.FStep = stProbe;
  Parse("  Duration:");
  Parse(" 00:01:23.45");
  // The value is already there, but without the comma that ends it the field is not complete.
  EXPECT_EQ(job.FDuration, 0u);
  Parse(", start: 0.000000, bitrate:");
  EXPECT_EQ(job.FDuration, 83u);
  // Once the duration is known the log is closed: a bitrate that comes later is not read.
  Parse(" 512 kb/s\n");
  EXPECT_EQ(job.FBitrate, "");
  EXPECT_EQ(job.FProbeLog.size(), 3u);
}

// The two pieces are not joined into 00:01:23.45, so the first field reads as no time and leaves
// 0. The complete 10 seconds after it are not tried instead.
TEST_F(ParseToolOutputTest, ReadEndingInsideTheValueSpoilsTheDurationForTheJob) {
  job.FStep = stProbe;
  Parse("  Duration: 00:01:");
  Parse("23.45, start: 0\n  Duration: 00:00:10.00, start\n");
  EXPECT_EQ(job.FDuration, 0u);  // only the first "Duration:" is ever read
}

TEST_F(ParseToolOutputTest, FirstDurationWinsEvenWhenItReadsNotAvailable) {
  job.FStep = stProbe;
  Parse("  Duration: N/A, bitrate: N/A\n");
  // The transcode step adds to the same log, so the probe's "Duration: N/A" still comes first and
  // hides the valid one.
  job.FStep = stTranscode;
  Parse("  Duration: 00:01:23.45, start: 0.000000, bitrate: 700 kb/s\n");
  EXPECT_EQ(job.FDuration, 0u);
  EXPECT_EQ(job.FBitrate, "");  // likewise only the first "bitrate:" is read
  EXPECT_EQ(job.FProbeLog.size(), 2u);
}

TEST_F(ParseToolOutputTest, DurationsThatAreNoTimeLeaveZero) {
  // 24 and 25 are beyond the hours of a day, and 00:00:00.40 is a time but holds no whole second.
  for (const char* field : {"24:00:00.00", "00:00:00.40", "N/A", "25:10:00.00"}) {
    JobFields fresh;
    fresh.FStep = stProbe;
    ParseToolOutput(std::string("  Duration: ") + field + ", start: 0\n", fresh, showProgress);
    EXPECT_EQ(fresh.FDuration, 0u) << field;
  }
}

// The text is stored as it was printed, not the number: "$200" reads as hex 512 and stays "$200".
TEST_F(ParseToolOutputTest, BitrateIsStoredOnlyWhenItReadsAsAPositiveWholeNumber) {
  const std::pair<const char*, const char*> cases[] = {
      {"512", "512"}, {"0", ""}, {"-5", ""}, {"12.5", ""}, {"N/A", ""}, {"$200", "$200"},
  };
  for (const auto& [field, stored] : cases) {
    JobFields fresh;
    fresh.FStep = stProbe;
    ParseToolOutput(std::string("bitrate: ") + field + " kb/s\n", fresh, showProgress);
    EXPECT_EQ(fresh.FBitrate, stored) << field;
  }
}

TEST_F(ParseToolOutputTest, BitrateFoundEarlierIsKept) {
  job.FStep = stProbe;
  job.FBitrate = "300";
  Parse(kProbeReport);
  // The report says 512, but a bitrate that is already set is not replaced.
  EXPECT_EQ(job.FBitrate, "300");
}

TEST_F(ParseToolOutputTest, EncodeStepNeitherLogsNorReadsDurations) {
  job.FStep = stEncode;
  Parse(kProbeReport);
  EXPECT_TRUE(job.FProbeLog.empty());
  EXPECT_EQ(job.FDuration, 0u);
  EXPECT_EQ(job.FBitrate, "");
}

// Two status lines arrive in one read, and the bar moves once, to the first one's 5, not to 10.
TEST_F(ParseToolOutputTest, EncodeProgressTakesTheFirstReportInAChunk) {
  job.FStep = stEncode;
  Parse("Pos:   1.0s     24f ( 5%)  12.00fps Trem:   0min\rPos:   2.0s     48f (10%)  12fps\r");
  EXPECT_EQ(host.progressHistory, (std::vector<int>{5}));
  EXPECT_GT(host.processMessagesCalls, 0);
}

TEST_F(ParseToolOutputTest, EncodeProgressOutsideOneToHundredIsIgnored) {
  job.FStep = stEncode;
  // The last report has a valid number but lacks the blank after "%)", which is part of what the
  // parser looks for.
  for (const char* report : {"Pos: 0f ( 0%) ", "Pos: 9f (101%) ", "Pos: 9f (x%) ", "Pos: 9f (50%)"}) {
    Parse(report);
  }
  EXPECT_TRUE(host.progressHistory.empty());
}

// A report counts on a status line that begins with "Pos:", blanks before it allowed. File names
// may hold "f (" or even "f (7%) " on other lines without effect, and the status line needs no
// line end.
TEST_F(ParseToolOutputTest, FileNamesInTheEncodersLogNeverMoveTheBar) {
  const struct {
    const char* name;
    std::string chunk;
    std::vector<int> positions;
  } cases[] = {
      {"name with \"f (\" before a status line",
       "Input #0, rm, from 'file:/v/Half (1).rm':\nPos:   1.0s     24f (12%)  12fps\r", {12}},
      {"name holding a whole report", "Opening 'file:/v/f (7%) x.rm'\n", {}},
      {"report-like name after the status line",
       "Pos:   2.0s     48f (20%)  12fps\r\nOutput #0 to 'file:/o/f (90%) .mp4'\n", {20}},
      {"status line at the chunk's end", "log\n  Pos: 3.0s 72f (30%) ", {30}},
  };
  for (const auto& c : cases) {
    std::vector<int> shown;
    job.FStep = stEncode;
    ParseToolOutput(c.chunk, job, [&](int position) { shown.push_back(position); });
    EXPECT_EQ(shown, c.positions) << c.name;
  }
}

struct TranscodeCase {
  const char* time;
  std::vector<int> positions;
};

// A plain number is first rounded to whole seconds, halves to even, then turned into a percentage
// of 83: 41.5 becomes 42, and 4200 / 83 = 50.6 gives 51. 0.5 becomes 0 and shows nothing, and 90
// gives 108, held at 100. A clock time loses its fraction instead: 00:00:41.50 counts as 41, and
// 4100 / 83 = 49.4 gives 49.
TEST_F(ParseToolOutputTest, TranscodeProgressMeasuresTimeAgainstDuration) {
  const TranscodeCase cases[] = {
      {"41.5", {51}},        {"90.0", {100}},        {"0.4", {}},
      {"0.5", {}},           {"1.5", {2}},           {"N/A", {}},
      {"00:00:41.50", {49}}, {"00:01:23.00", {100}}, {"-00:00:00.02", {}},
  };
  for (const auto& c : cases) {
    JobFields running;
    running.FStep = stTranscode;
    running.FDuration = 83;
    std::vector<int> shown;
    ParseToolOutput(std::string("frame=  10 fps=0.0 q=2.0 size=  1kB time=") + c.time +
                        " bitrate= 100.0kbits/s speed=1x\r",
                    running, [&](int position) { shown.push_back(position); });
    EXPECT_EQ(shown, c.positions) << c.time;
  }
}

TEST_F(ParseToolOutputTest, TranscodeReadsItsOwnDurationAndProgressInTheSameCall) {
  job.FStep = stTranscode;
  // The duration must be read before the progress within the call: 50 seconds of the 100 just
  // found make 50%.
  Parse("  Duration: 00:01:40.00, start: 0.0, bitrate: 90 kb/s\nsize= 1kB time=50.0 bitrate= 1k\r");
  EXPECT_EQ(job.FDuration, 100u);
  EXPECT_EQ(host.progressHistory, (std::vector<int>{50}));
}

// With FDuration still 0 there is nothing to measure the time against, so the bar is left alone.
TEST_F(ParseToolOutputTest, TranscodeWithoutDurationShowsNoProgress) {
  job.FStep = stTranscode;
  Parse("size= 1kB time=50.0 bitrate= 1k\r");
  EXPECT_TRUE(host.progressHistory.empty());
}

}  // namespace
}  // namespace zandrel
