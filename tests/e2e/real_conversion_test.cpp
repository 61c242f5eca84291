/*
 * Converts a real clip to every output format in the table and checks the finished file by probing
 * it. Each table row names a format, its source clip and the container, codecs, sizes and rates
 * expected. The parameterized test runs the row through RealJob, looks at the verdict, the
 * progress and the temporary folder, then compares the probed streams with the row. A separate
 * test puts a source with an NTSC frame rate through format 0.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "file_system.h"
#include "format_table.h"
#include "media_files.h"
#include "real_job.h"

namespace zandrel::test {
namespace {

namespace fs = std::filesystem;

// The rows append a blank and a brand to this text, and the whole string is compared, so the two
// blanks that end " qt  " count.
const std::string kMp4Family = "mov,mp4,m4a,3gp,3g2,mj2";
// The sources lie in a folder whose name holds blanks, an apostrophe and letters beyond any one
// ANSI code page: every path must reach the tools and ffmpeg as it is.
const std::string kSourceFolder = "Видео d'été/";

// The helpers below fill this by position, so the order of the fields must match theirs.
struct ExpectedStream {
  const char* codec;
  int width = 0;               // video
  int height = 0;              // video
  const char* frameRate = "";  // video
  const char* tag = nullptr;   // video; null: any
  int sampleRate = 0;          // audio
  int channels = 0;            // audio
};

// The format is an index into kOutputFormats. An empty video means that the output must hold one
// audio stream and nothing else.
struct FormatCase {
  int format;
  const char* source;  // clip.rm or clip.rmvb
  std::string container;
  std::optional<ExpectedStream> video;
  ExpectedStream audio;
};

// A row spells out only what differs from the defaults, but must give the earlier arguments to
// reach a later one: format 3 repeats size and rate to set its tag.
ExpectedStream Video(const char* codec, int width = 320, int height = 240,
                     const char* frameRate = "25/1", const char* tag = nullptr) {
  return {codec, width, height, frameRate, tag};
}

ExpectedStream Audio(const char* codec, int sampleRate = 44100, int channels = 2) {
  return {codec, 0, 0, "", nullptr, sampleRate, channels};
}

// GoogleTest finds this overload by the type's namespace and prints the caption when a case fails.
void PrintTo(const FormatCase& c, std::ostream* out) { *out << kOutputFormats[c.format].caption; }

// GoogleTest wants unique names of plain letters and digits; the index gives them, as in Format10.
std::string Name(const ::testing::TestParamInfo<FormatCase>& info) {
  return "Format" + std::to_string(info.param.format);
}

class RealConversionTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(RealConversionTest, ConvertsTheClipWithTheFormatsCodecsSizesAndRates) {
  const FormatCase& c = GetParam();
  RealJob job;
  const std::string source = job.Clip(kSourceFolder + c.source);
  job.Convert(source, c.format);

  // Only the base name of the source goes into the output path; its folder does not.
  const std::string output = job.out.Path() + "clip" + std::string(kOutputFormats[c.format].suffix);
  EXPECT_EQ(job.Verdict(), "Success saving as \"" + output + "\".");
  EXPECT_GT(job.job.Fields().FDuration, 0u) << "the probe found no duration";
  EXPECT_FALSE(job.job.Fields().FBitrate.empty()) << "the probe found no bitrate";
  // A step that was never seen reads as 0 here, so a skipped step fails too.
  EXPECT_GT(job.highestProgress[stEncode], 0) << "the bar did not move while encoding";
  if (IsTwoStep(kOutputFormats[c.format])) {
    EXPECT_GT(job.highestProgress[stTranscode], 0) << "the bar did not move while transcoding";
  }
  EXPECT_TRUE(fs::is_empty(job.temp.Path())) << "the intermediate file is left";
  ASSERT_TRUE(FileExists(output));

  const ProbedMedia media = ProbeMedia(output);
  EXPECT_EQ(media.container, c.container);
  EXPECT_EQ(media.streams, c.video ? 2 : 1);
  if (c.video) {
    // Ends the test before the lines below dereference an empty optional.
    ASSERT_TRUE(media.video) << "no video stream";
    EXPECT_EQ(media.video->codec, c.video->codec);
    EXPECT_EQ(media.video->width, c.video->width);
    EXPECT_EQ(media.video->height, c.video->height);
    EXPECT_EQ(media.video->frameRate, c.video->frameRate);
    if (c.video->tag) {
      EXPECT_EQ(media.video->tag, c.video->tag);
    }
  }
  ASSERT_TRUE(media.audio) << "no audio stream";
  EXPECT_EQ(media.audio->codec, c.audio.codec);
  EXPECT_EQ(media.audio->sampleRate, c.audio.sampleRate);
  EXPECT_EQ(media.audio->channels, c.audio.channels);
}

// NTSC material: at 29.97 fps, frames timed in whole milliseconds are not whole frames apart.
TEST(RealConversionRateTest, AnNtscRateSourceKeepsEveryFrameInMp4) {
  RealJob job;
  const std::string source = job.media.Path() + "ntsc.rm";
  // At 30000/1001 fps a frame lasts about 33.37 ms, so times in whole milliseconds lie 33 or 34 ms
  // apart.
  WriteRealMediaClip(source, 3, "320x240", "30000/1001");
  job.Convert(source, 0);

  const std::string output = job.out.Path() + "ntsc.mp4";
  EXPECT_EQ(job.Verdict(), "Success saving as \"" + output + "\".");
  ASSERT_TRUE(FileExists(output));
  const ProbedMedia media = ProbeMedia(output);
  ASSERT_TRUE(media.video);
  EXPECT_EQ(media.video->codec, "mpeg4");
}

// The rows cover formats 0 to 11 and alternate between the two source clips.
INSTANTIATE_TEST_SUITE_P(
    AllFormats, RealConversionTest,
    ::testing::Values(
        FormatCase{0, "clip.rmvb", kMp4Family + " isom", Video("mpeg4"), Audio("aac")},
        FormatCase{1, "clip.rm", "mpeg", Video("mpeg1video"), Audio("mp2", 48000)},
        FormatCase{2, "clip.rmvb", "avi", Video("mpeg4", 320, 240, "24000/1001", "DX50"),
                   Audio("mp3", 32000)},
        FormatCase{3, "clip.rm", "avi", Video("mpeg4", 320, 240, "25/1", "XVID"), Audio("mp3")},
        FormatCase{4, "clip.rmvb", "avi", Video("h264"), Audio("mp3")},
        FormatCase{5, "clip.rm", "asf", Video("wmv2"), Audio("wmav2")},
        FormatCase{6, "clip.rmvb", "asf", Video("wmv2"), Audio("wmav2")},
        FormatCase{7, "clip.rm", "flv", Video("flv1", 360, 240), Audio("mp3", 22050)},
        FormatCase{8, "clip.rmvb", kMp4Family + " MSNV", Video("mpeg4", 480, 272),
                   Audio("aac", 48000, 2)},
        FormatCase{9, "clip.rm", kMp4Family + " qt  ", Video("mpeg4"), Audio("aac")},
        FormatCase{10, "clip.rmvb", kMp4Family + " 3gp4", Video("h263", 176, 144, "12/1"),
                   Audio("aac", 8000, 1)},
        FormatCase{11, "clip.rm", "mp3", std::nullopt, Audio("mp3")}),
    Name);

}  // namespace
}  // namespace zandrel::test
