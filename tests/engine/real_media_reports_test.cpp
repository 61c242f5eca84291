// The probe's report on the RealMedia files users have: RealVideo 3 and 4 with Cook, Sipro,
// ATRAC3, RealAudio 28.8 or AAC sound, which no encoder here writes. Each report is what FFmpeg
// 5.1 prints for such a file, with the probe's own lines of the streams' lengths after it, and
// the job reads it as it reads a probe's output: the length and bitrate for the progress and the
// lines, the streams and their lengths for the checks.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "recording_host.h"
#include "media_report.h"
#include "tool_output_parser.h"

namespace zandrel {
namespace {

// One report with the values that both readers, ReadMediaReport and ParseToolOutput, must find in
// it.
struct RealMediaReport {
  const char* name;
  const char* report;
  // Whole seconds with the fraction dropped, not rounded: 00:03:05.71 is 3 * 60 + 5 = 185,
  // although .71 would round up to 186.
  std::uint32_t seconds;  // as the job reads the length for its progress
  // Text, because the job keeps the bitrate as the characters it read. It is the figure on the
  // "Duration:" line, not one of the streams' own: 508 in the first row, where the streams have 64
  // and 440.
  const char* bitrate;
  bool video;
  bool audio;
  // Empty for a report without "Length of stream" lines, as in the ATRAC3 and plain AAC rows; the
  // length on the "Duration:" line does not stand in for it.
  std::optional<double> audioSeconds;  // the probe's own line
};

const RealMediaReport kReports[] = {
    {"RealVideo 4 with Cook",
     "Input #0, rm, from 'file:/videos/Film.rmvb':\n"
     "  Metadata:\n"
     "    title           : Film\n"
     "  Duration: 01:32:10.25, start: 0.000000, bitrate: 508 kb/s\n"
     "  Stream #0:0: Audio: cook (cook / 0x6B6F6F63), 44100 Hz, stereo, fltp, 64 kb/s\n"
     "  Stream #0:1: Video: rv40 (RV40 / 0x30345652), yuv420p, 640x352, 440 kb/s, 23.98 fps, "
     "23.98 tbr, 1k tbn\n"
     "Length of stream #0:0 (audio): 5530.213 s, 43110 packets\n"
     "Length of stream #0:1 (video): 5530.250 s, 132593 packets\n",
     5530, "508", true, true, 5530.213},
    {"RealVideo 3 with Sipro",
     "Input #0, rm, from 'file:/videos/news.rm':\n"
     "  Duration: 00:03:05.71, start: 0.000000, bitrate: 225 kb/s\n"
     "  Stream #0:0: Audio: sipr (sipr / 0x72706973), 16000 Hz, mono, flt, 16 kb/s\n"
     "  Stream #0:1: Video: rv30 (RV30 / 0x30335652), yuv420p, 320x240, 205 kb/s, 15 fps, "
     "15 tbr, 1k tbn\n"
     "Length of stream #0:0 (audio): 185.680 s, 4642 packets\n"
     "Length of stream #0:1 (video): 185.667 s, 2785 packets\n",
     185, "225", true, true, 185.68},
    {"RealVideo 4 with ATRAC3",
     "Input #0, rm, from 'file:/videos/concert.rmvb':\n"
     "  Metadata:\n"
     "    title           : Live\n"
     "    author          : Band\n"
     "    copyright       : (C) 2004\n"
     "  Duration: 00:58:41.08, start: 0.000000, bitrate: 764 kb/s\n"
     "  Stream #0:0: Audio: atrac3 (atrc / 0x63727461), 44100 Hz, stereo, fltp, 132 kb/s\n"
     "  Stream #0:1: Video: rv40 (RV40 / 0x30345652), yuv420p, 720x480, 627 kb/s, 29.97 fps, "
     "29.97 tbr, 1k tbn\n",
     3521, "764", true, true, std::nullopt},
    {"RealVideo 3 with RealAudio 28.8",
     "Input #0, rm, from 'file:/videos/old.rm':\n"
     "  Duration: 00:00:47.32, start: 0.000000, bitrate: 35 kb/s\n"
     "  Stream #0:0: Audio: ra_288 (28_8 / 0x385F3832), 8000 Hz, mono, flt, 15 kb/s\n"
     "  Stream #0:1: Video: rv30 (RV30 / 0x30335652), yuv420p, 176x144, 20 kb/s, 7.50 fps, "
     "7.50 tbr, 1k tbn\n"
     "Length of stream #0:0 (audio): 47.320 s, 246 packets\n"
     "Length of stream #0:1 (video): 47.200 s, 354 packets\n",
     47, "35", true, true, 47.32},
    {"RealVideo 4 with AAC",
     "Input #0, rm, from 'file:/videos/episode.rmvb':\n"
     "  Duration: 00:24:02.50, start: 0.000000, bitrate: 400 kb/s\n"
     "  Stream #0:0: Audio: aac (LC) (raac / 0x63616172), 44100 Hz, stereo, fltp, 96 kb/s\n"
     "  Stream #0:1: Video: rv40 (RV40 / 0x30345652), yuv420p, 640x480, 300 kb/s, 25 fps, "
     "25 tbr, 1k tbn\n",
     1442, "400", true, true, std::nullopt},
    {"RealVideo 4 with HE-AAC",
     "Input #0, rm, from 'file:/videos/clip.rmvb':\n"
     "  Duration: 00:04:12.04, start: 0.000000, bitrate: 310 kb/s\n"
     "  Stream #0:0: Audio: aac (HE-AAC) (racp / 0x70636172), 44100 Hz, stereo, fltp, 48 kb/s\n"
     "  Stream #0:1: Video: rv40 (RV40 / 0x30345652), yuv420p, 480x360, 258 kb/s, 23.98 fps, "
     "23.98 tbr, 1k tbn\n"
     "Length of stream #0:0 (audio): 252.021 s, 5429 packets\n"
     "Length of stream #0:1 (video): 252.043 s, 6043 packets\n",
     252, "310", true, true, 252.021},
    {"Cook alone",
     "Input #0, rm, from 'file:/music/song.rm':\n"
     "  Duration: 00:03:30.00, start: 0.000000, bitrate: 44 kb/s\n"
     "  Stream #0:0: Audio: cook (cook / 0x6B6F6F63), 22050 Hz, mono, fltp, 44 kb/s\n"
     "Length of stream #0:0 (audio): 209.997 s, 2260 packets\n",
     210, "44", false, true, 209.997},
};

// Puts each report through both readers, since a job depends on the two agreeing about the same
// text.
TEST(RealMediaReportTest, TheJobReadsThePrevailingRealMediaCodecs) {
  for (const RealMediaReport& c : kReports) {
    // Adds the row's name to a failure's message, as the checks below are the same lines for each
    // row.
    SCOPED_TRACE(c.name);
    const MediaReport report = ReadMediaReport(c.report);
    EXPECT_TRUE(report.opened);
    EXPECT_EQ(report.video, c.video);
    EXPECT_EQ(report.audio, c.audio);
    // Must stop the test here, because the next check dereferences the optional. It ends the whole
    // test, so the rows after a failing one are not tried.
    ASSERT_TRUE(report.seconds.has_value());
    // The tolerance of one second leaves room for the fraction that the table drops.
    EXPECT_NEAR(*report.seconds, c.seconds, 1);
    // Compares optionals, so a length that is missing where one is expected fails, and so does one
    // that turns up where none is. The values must be equal exactly, which holds because 185.680
    // and 185.68 read as the same double.
    EXPECT_EQ(report.audioLength ? std::optional(report.audioLength->seconds) : std::nullopt,
              c.audioSeconds);

    JobFields job;
    // The step has to be set before parsing: it decides what the parser looks for, and in the
    // encode step it would read neither length nor bitrate.
    job.FStep = stProbe;
    // The callback for progress does nothing, as a probe's report carries none.
    ParseToolOutput(c.report, job, [](int) {});
    EXPECT_EQ(job.FDuration, c.seconds);
    EXPECT_EQ(job.FBitrate, c.bitrate);
  }
}

}  // namespace
}  // namespace zandrel
