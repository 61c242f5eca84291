#include "output_check.h"

#include <gtest/gtest.h>

#include "converted_time.h"
#include "media_report.h"

namespace zandrel {
namespace {

constexpr const char* kMovReport =
    "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'file:/out/clip.mov':\n"
    "  Duration: 00:01:02.50, start: 0.000000, bitrate: 300 kb/s\n"
    "  Stream #0:0[0x1](und): Video: mpeg4 (mp4v / 0x7634706D), yuv420p, 320x240, 25 fps\n"
    "  Stream #0:1[0x2](und): Audio: mp3 (.mp3 / 0x33706D2E), 44100 Hz, stereo, fltp\n";

TEST(MediaReportTest, ReadsWhatTheProbeSaysOfAFile) {
  const MediaReport mov = ReadMediaReport(kMovReport);
  EXPECT_TRUE(mov.opened);
  EXPECT_EQ(mov.seconds, 62.5);
  EXPECT_TRUE(mov.video);
  EXPECT_TRUE(mov.audio);

  const MediaReport cut = ReadMediaReport(
      "[mov,mp4,m4a,3gp,3g2,mj2 @ 0x55] moov atom not found\n"
      "file:/out/clip.mov: Invalid data found when processing input\n");
  EXPECT_FALSE(cut.opened);

  const MediaReport cover = ReadMediaReport(
      "Input #0, mp3, from 'a.mp3':\r\n  Duration: N/A, bitrate: N/A\r\n"
      "  Stream #0:0: Audio: mp3, 44100 Hz\r\n  Stream #0:1: Video: png (attached pic)\r\n");
  EXPECT_TRUE(cover.opened);
  EXPECT_FALSE(cover.seconds.has_value());
  EXPECT_TRUE(cover.audio);
  EXPECT_FALSE(cover.video) << "a cover picture is no video";
}

TEST(ConvertedTimeTest, TheLastStatusLineOfEitherToolCounts) {
  const struct {
    const char* output;
    std::optional<double> seconds;
  } cases[] = {
      {"Pos:   1.0s     25f (  5%)\rPos:  37.2s    930f ( 62%)\n", 37.2},
      {"frame=  10 time=00:00:01.00 bitrate= 1.0kbits/s\r"
       "frame= 930 time=00:01:02.04 bitrate= 1.0kbits/s speed=9x\n",
       62.04},
      {"frame= 930 time=00:01:02.04 bitrate=", 62.04},  // the last line, not yet ended
      {"size=N/A time=N/A bitrate=N/A\n", std::nullopt},
      {"Duration: 00:01:00.00, start: 0\n", std::nullopt},
  };
  for (const auto& c : cases) {
    ConvertedTime converted;
    // In pieces, as the tools' output is read.
    const std::string output = c.output;
    for (std::size_t at = 0; at < output.size(); at += 7) converted.Add(output.substr(at, 7));
    EXPECT_EQ(converted.Seconds(), c.seconds) << c.output;
  }
}

TEST(OutputCheckTest, AnOutputIsCompleteWhenItOpensWithItsStreamsAndItsLength) {
  const MediaReport source = ReadMediaReport(kMovReport);  // video and audio
  MediaReport videoOnly = source;
  videoOnly.audio = false;
  const struct {
    const char* name;
    int format;
    MediaReport output;
    std::optional<double> converted;
    bool complete;
  } cases[] = {
      {"as long as converted", 9, source, 62.0, true},
      {"1 s short of a short file", 9, source, 63.5, true},
      {"2% short of a long one", 9, source, 63.7, true},
      {"more than that short", 9, source, 64.0, false},
      {"no length to compare with", 9, source, std::nullopt, true},
      {"the audio is missing", 0, videoOnly, 62.5, false},
      {"MP3 wants the audio alone", 11, videoOnly, 62.5, false},
      {"it does not open", 0, MediaReport{}, 62.5, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OutputIsComplete(c.output, PromiseOf(*FormatAt(c.format), source, c.converted)), c.complete)
        << c.name;
  }
}

TEST(OutputCheckTest, ASourceEndsEarlyWhenLessThanItsLengthWasRead) {
  EXPECT_EQ(SourceEndsEarlyNote(60.0, 37.2), "The source ends early: 0:37 of 1:00 could be read.");
  EXPECT_EQ(SourceEndsEarlyNote(3700.0, 1800.0),
            "The source ends early: 30:00 of 1:01:40 could be read.");
  EXPECT_FALSE(SourceEndsEarlyNote(60.0, 59.1));      // within 1 s
  EXPECT_FALSE(SourceEndsEarlyNote(3600.0, 3540.0));  // within 2%
  EXPECT_FALSE(SourceEndsEarlyNote(std::nullopt, 10.0));
  EXPECT_FALSE(SourceEndsEarlyNote(60.0, std::nullopt));
}

}  // namespace
}  // namespace zandrel
