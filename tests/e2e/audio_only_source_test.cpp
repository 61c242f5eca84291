// A RealMedia source with audio and no video: it converts to MP3, and every format that needs
// video refuses it and leaves nothing behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "format_table.h"
#include "media_files.h"
#include "real_job.h"

namespace zandrel::test {
namespace {

namespace fs = std::filesystem;

// An index into kOutputFormats. The refusal test counts from 0 up to it, so it relies on the
// formats that need video standing before MP3 in the table.
constexpr int kMp3Format = 11;

TEST(AudioOnlySourceTest, ConvertsToMp3) {
  RealJob job;
  const std::string source = job.media.Path() + "song.rm";
  WriteRealMediaAudioOnly(source);
  job.Convert(source, kMp3Format);

  const std::string output = job.out.Path() + "song.mp3";
  EXPECT_EQ(job.Verdict(), "Success saving as \"" + output + "\".");
  EXPECT_TRUE(fs::is_empty(job.temp.Path())) << "the intermediate file is left";
  const ProbedMedia media = ProbeMedia(output);
  EXPECT_EQ(media.container, "mp3");
  EXPECT_EQ(media.streams, 1);
  // Ends the test when there is no audio stream, as the lines below dereference it.
  ASSERT_TRUE(media.audio);
  EXPECT_EQ(media.audio->codec, "mp3");
  EXPECT_EQ(media.audio->sampleRate, 44100);
  EXPECT_EQ(media.audio->channels, 2);
}

TEST(AudioOnlySourceTest, EveryVideoFormatRefusesItAndLeavesNothing) {
  // Covers the indices 0 to 10; the trace adds the format's caption to a failure, which would
  // otherwise not tell which round it came from.
  for (int format = 0; format < kMp3Format; ++format) {
    SCOPED_TRACE(kOutputFormats[format].caption);
    // A new job with its own folders for each format, so that a file found afterwards cannot stem
    // from an earlier round.
    RealJob job;
    const std::string source = job.media.Path() + "song.rm";
    WriteRealMediaAudioOnly(source);
    job.Convert(source, format);

    // The same words are expected whichever video format was asked for: the reason lies in the
    // source, and the message names the one format that would work.
    EXPECT_EQ(job.Verdict(), "Can't codec \"" + source +
                                 "\".\nThe source has no video; only "
                                 "\"MP3 (Only Audio)\" can be made from it.");
    EXPECT_TRUE(fs::is_empty(job.out.Path()));
    EXPECT_TRUE(fs::is_empty(job.temp.Path()));
  }
}

}  // namespace
}  // namespace zandrel::test
