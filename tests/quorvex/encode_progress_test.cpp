#include "encode_progress.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace zandrel::quorvex {
namespace {

// What ffmpeg 5.1 writes with -progress: a first block and its last one.
constexpr const char* kProgressOutput =
    "frame=1\nfps=0.00\nstream_0_0_q=4.6\nbitrate=1984.0kbits/s\ntotal_size=9920\n"
    "out_time_us=40000\nout_time_ms=40000\nout_time=00:00:00.040000\ndup_frames=0\n"
    "drop_frames=0\nspeed=9.16x\nprogress=continue\n"
    "frame=75\nfps=24.50\nstream_0_0_q=2.0\nbitrate= 505.6kbits/s\ntotal_size=191520\n"
    "out_time_us=3030204\nout_time_ms=3030204\nout_time=00:00:03.030204\ndup_frames=0\n"
    "drop_frames=0\nspeed=38.6x\nprogress=end\n";

TEST(ProgressReaderTest, MakesOneReportPerBlock) {
  ProgressReader reader;
  std::vector<ProgressReport> reports;
  std::istringstream lines(kProgressOutput);
  for (std::string line; std::getline(lines, line);) {
    if (const auto report = reader.AddLine(line)) reports.push_back(*report);
  }
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].frames, 1);
  EXPECT_DOUBLE_EQ(reports[0].seconds, 0.04);
  EXPECT_EQ(reports[0].bytes, 9920);
  EXPECT_DOUBLE_EQ(reports[0].speed, 9.16);
  EXPECT_FALSE(reports[0].finished);
  EXPECT_EQ(reports[1].frames, 75);
  EXPECT_DOUBLE_EQ(reports[1].fps, 24.5);
  EXPECT_DOUBLE_EQ(reports[1].seconds, 3.030204);
  EXPECT_TRUE(reports[1].finished);
}

TEST(ProgressReaderTest, UnknownValuesReadAsNothingDone) {
  ProgressReader reader;
  for (const char* line :
       {"frame=0", "out_time_us=N/A", "total_size=N/A", "speed=N/A", "not a progress line"}) {
    EXPECT_FALSE(reader.AddLine(line).has_value()) << line;
  }
  const auto report = reader.AddLine("progress=continue");
  ASSERT_TRUE(report);
  EXPECT_EQ(report->seconds, 0);
  EXPECT_EQ(report->bytes, 0);
  EXPECT_EQ(report->speed, 0);
}

TEST(SourceDurationTest, ReadsTheInputReportsClock) {
  const struct {
    const char* line;
    std::optional<double> seconds;
  } cases[] = {
      {"  Duration: 00:01:23.45, start: 0.000000, bitrate: 552 kb/s", 83.45},
      {"  Duration: 01:02:03.50, bitrate: 8 kb/s", 3723.5},
      {"  Duration: 00:00:03.03", 3.03},
      {"  Duration: N/A, start: 0.000000, bitrate: N/A", std::nullopt},
      {"  Duration: 00:01, start: 0", std::nullopt},
      {"Input #0, rm, from 'file:clip.rm':", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<double> seconds = SourceDuration(c.line);
    ASSERT_EQ(seconds.has_value(), c.seconds.has_value()) << c.line;
    if (seconds) {
      EXPECT_DOUBLE_EQ(*seconds, *c.seconds) << c.line;
    }
  }
}

TEST(StatusLineTest, ShowsTheShareOfTheSourceDoneAsMencoderDoes) {
  const struct {
    ProgressReport report;
    double duration;
    const char* line;
  } cases[] = {
      {{120, 25, 4.8, 1048576, 2, false},
       60,
       "Pos:   4.8s    120f ( 8%) 25.00fps Trem:   0min   12mb"},
      {{1500, 30.5, 60, 10485760, 0.5, false},
       120,
       "Pos:  60.0s   1500f (50%) 30.50fps Trem:   2min   20mb"},
      {{75, 24.5, 3.03, 191520, 38.6, true},
       3.03,
       "Pos:   3.0s     75f (100%) 24.50fps Trem:   0min    0mb"},
      {{80, 0, 3.2, 191520, 0, true},
       3.03,
       "Pos:   3.2s     80f (100%)  0.00fps Trem:   0min    0mb"},
      {{10, 0, 0.4, 0, 0, false}, 0, "Pos:   0.4s     10f ( 0%)  0.00fps Trem:   0min    0mb"},
  };
  for (const auto& c : cases) EXPECT_EQ(StatusLine(c.report, c.duration), c.line);
}

}  // namespace
}  // namespace zandrel::quorvex
