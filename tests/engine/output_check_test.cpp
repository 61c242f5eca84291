/*
 * The functions tested here judge a conversion from text alone, so no tool runs. A probe's output
 * becomes a MediaReport, and a tool's status lines become the time converted so far. The format,
 * the source's report and that time make up a promise, against which the output's report is
 * checked for a fault. Two further checks look at the source: whether it has the stream a format
 * needs, and whether it ended before its stated length. An empty optional means that nothing is
 * known or nothing is wrong, depending on the function.
 */
#include "output_check.h"

#include <gtest/gtest.h>

#include "converted_time.h"
#include "media_report.h"

namespace zandrel {
namespace {

// A file of 62.5 s (1 min 2.50 s) with one video and one audio stream. It has no "Length of
// stream" lines, so tests can append their own.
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
  // The text has error lines but no "Input #0" line, so the file counts as not opened.
  EXPECT_FALSE(cut.opened);

  const MediaReport cover = ReadMediaReport(
      "Input #0, mp3, from 'a.mp3':\r\n  Duration: N/A, bitrate: N/A\r\n"
      "  Stream #0:0: Audio: mp3, 44100 Hz\r\n  Stream #0:1: Video: png (attached pic)\r\n");
  EXPECT_TRUE(cover.opened);
  // "N/A" must give no duration at all. A 0 would look like a real length in later comparisons.
  EXPECT_FALSE(cover.seconds.has_value());
  EXPECT_TRUE(cover.audio);
  EXPECT_FALSE(cover.video) << "a cover picture is no video";
}

TEST(ConvertedTimeTest, TheLastStatusLineOfEitherToolCounts) {
  // Status lines may end in a carriage return, as the tools overwrite them on a terminal. Of
  // several, the last one with a time wins: 37.2 rather than 1.0, and 00:01:02.04 gives 62.04.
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
    // Pieces of 7 characters cut through labels and numbers: the first output starts with "Pos:"
    // and three spaces, and its "1.0s" arrives with the next piece. Add therefore has to carry
    // unfinished text over from call to call.
    for (std::size_t at = 0; at < output.size(); at += 7) converted.Add(output.substr(at, 7));
    EXPECT_EQ(converted.Seconds(), c.seconds) << c.output;
  }
}

TEST(MediaReportTest, ReadsHowFarEachKindOfStreamReaches) {
  const MediaReport report = ReadMediaReport(
      std::string(kMovReport) +
      "Length of stream #0:0 (video): 62.480 s, 1562 packets\r\n"
      "Length of stream #0:1 (audio): 0.154 s, 7 packets\n"
      "Length of stream #0:2 (audio): 61.900 s, 2666 packets\n"  // the longer of two
      "At least one output file must be specified\n");
  // Both lengths are dereferenced below, which is undefined for an empty optional, so the test has
  // to stop here if one is missing.
  ASSERT_TRUE(report.videoLength && report.audioLength);
  EXPECT_EQ(report.videoLength->seconds, 62.48);
  EXPECT_EQ(report.videoLength->packets, 1562);
  // Of the two audio streams, 0.154 s and 61.900 s, the one that reaches further stands for the
  // file's sound.
  EXPECT_EQ(report.audioLength->seconds, 61.9);

  const MediaReport untimed =
      ReadMediaReport(std::string(kMovReport) + "Length of stream #0:1 (audio): N/A, 7 packets\n");
  EXPECT_FALSE(untimed.audioLength) << "no time is no length";
  EXPECT_FALSE(ReadMediaReport(kMovReport).videoLength) << "a probe that did not tell";
}

// The probe's report on an output of 62.5 s, the audio's line given.
MediaReport OutputWithAudioOf(const char* audioLine) {
  // The video line is just 0.02 s short of the file's 62.5 s, which is tolerated, so the audio
  // line decides the case.
  return ReadMediaReport(std::string(kMovReport) +
                         "Length of stream #0:0 (video): 62.480 s, 1562 packets\n" + audioLine);
}

TEST(OutputCheckTest, AnOutputIsCompleteWhenItOpensWithItsStreamsAndItsLength) {
  // This report also serves as the output in the first cases, where the converted time alone
  // changes.
  const MediaReport source = ReadMediaReport(kMovReport);  // video and audio
  MediaReport videoOnly = source;
  videoOnly.audio = false;
  const MediaReport shortVideo = ReadMediaReport(
      std::string(kMovReport) + "Length of stream #0:0 (video): 61.800 s, 1545 packets\n");
  // At 1 fps, a frame's length is the tolerance.
  const MediaReport slowVideo = ReadMediaReport(
      std::string(kMovReport) + "Length of stream #0:0 (video): 61.000 s, 61 packets\n");
  // Empty, which stands for an output without a fault.
  const std::optional<FailureCause> whole;
  // The file's 62.5 s are held against the converted time: 63.7 leaves 1.2 s missing, within 2%
  // (1.27 s), while 64.0 leaves 1.5 s, beyond 1.28 s. Single streams are held to less: sound 0.49
  // s short passes, video 0.7 s short fails. With 61 packets in 61 s a frame lasts 1 s, so 1.0 s
  // short of 62.0 passes and 2.1 s short of 63.1 does not. A length of 0.000 s is a fault, an
  // unknown one is not.
  const struct {
    const char* name;
    int format;
    MediaReport output;
    std::optional<double> converted;
    std::optional<FailureCause> fault;
  } cases[] = {
      {"as long as converted", 9, source, 62.0, whole},
      {"1 s short of a short file", 9, source, 63.5, whole},
      {"2% short of a long one", 9, source, 63.7, whole},
      {"more than that short", 9, source, 64.0, FailureCause::kIncompleteOutput},
      {"no length to compare with", 9, source, std::nullopt, whole},
      {"the audio is missing", 0, videoOnly, 62.5, FailureCause::kIncompleteOutput},
      {"MP3 wants the audio alone", 11, videoOnly, 62.5, FailureCause::kIncompleteOutput},
      {"it does not open", 0, MediaReport{}, 62.5, FailureCause::kIncompleteOutput},
      {"every stream to the end", 0,
       OutputWithAudioOf("Length of stream #0:1 (audio): 62.010 s, 2671 packets\n"), 62.5, whole},
      {"the sound stops at the start", 0,
       OutputWithAudioOf("Length of stream #0:1 (audio): 0.154 s, 7 packets\n"), 62.5,
       FailureCause::kAudioEndsEarly},
      {"a sound stream without packets", 0,
       OutputWithAudioOf("Length of stream #0:1 (audio): 0.000 s, 0 packets\n"), 62.5,
       FailureCause::kAudioEndsEarly},
      {"the sound's time unknown", 0,
       OutputWithAudioOf("Length of stream #0:1 (audio): N/A, 7 packets\n"), 62.5, whole},
      {"MP3 asks nothing of a video", 11, shortVideo, 62.5, whole},
      {"the video 0.7 s short", 0, shortVideo, 62.5, FailureCause::kVideoEndsEarly},
      {"the video one slow frame short", 0, slowVideo, 62.0, whole},
      {"the video two slow frames short", 0, slowVideo, 63.1, FailureCause::kVideoEndsEarly},
  };
  for (const auto& c : cases) {
    // FormatAt's result is dereferenced unchecked, so a new case needs a format number that
    // exists.
    EXPECT_EQ(OutputFault(c.output, PromiseOf(*FormatAt(c.format), source, c.converted)), c.fault)
        << c.name;
  }
}

TEST(OutputCheckTest, AFormatRefusesASourceWithoutTheStreamItNeeds) {
  const MediaReport both = ReadMediaReport(kMovReport);
  MediaReport soundOnly = both;
  soundOnly.video = false;
  MediaReport pictureOnly = both;
  pictureOnly.audio = false;
  const std::optional<FailureCause> fits;
  // Missing sound matters to MP3 alone among these formats, and missing video to the video
  // formats. A source the probe could not open is let through, which leaves the decision to the
  // encoder.
  const struct {
    const char* name;
    int format;
    MediaReport source;
    std::optional<FailureCause> missing;
  } cases[] = {
      {"video and sound to MP4", 0, both, fits},
      {"video and sound to MP3", 11, both, fits},
      {"sound alone to MP4", 0, soundOnly, FailureCause::kNoVideo},
      {"sound alone to 3GP", 10, soundOnly, FailureCause::kNoVideo},
      {"sound alone to MP3", 11, soundOnly, fits},
      {"video alone to MP3", 11, pictureOnly, FailureCause::kNoAudio},
      {"video alone to PSP", 8, pictureOnly, fits},
      {"a source the probe could not read", 0, MediaReport{}, fits},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MissingSourceStream(*FormatAt(c.format), c.source), c.missing) << c.name;
  }
}

TEST(OutputCheckTest, ASourceEndsEarlyWhenLessThanItsLengthWasRead) {
  // Fractions of a second are dropped, so 37.2 reads 0:37. Hours appear once they are needed: 3700
  // s is 1:01:40, but 1800 s stays 30:00.
  EXPECT_EQ(SourceEndsEarlyNote(60.0, 37.2), "The source ends early: 0:37 of 1:00 could be read.");
  EXPECT_EQ(SourceEndsEarlyNote(3700.0, 1800.0),
            "The source ends early: 30:00 of 1:01:40 could be read.");
  EXPECT_FALSE(SourceEndsEarlyNote(60.0, 59.1));      // within 1 s
  EXPECT_FALSE(SourceEndsEarlyNote(3600.0, 3540.0));  // within 2%
  // Without both times there is nothing to compare, so no note is made.
  EXPECT_FALSE(SourceEndsEarlyNote(std::nullopt, 10.0));
  EXPECT_FALSE(SourceEndsEarlyNote(60.0, std::nullopt));
}

}  // namespace
}  // namespace zandrel
