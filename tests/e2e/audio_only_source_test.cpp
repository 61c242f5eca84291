// A RealMedia source with audio and no video: it converts to MP3, and every format that needs
// video refuses it and leaves nothing behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "command_lines.h"
#include "format_table.h"
#include "media_files.h"
#include "program_run.h"
#include "real_job.h"

namespace zandrel::test {
namespace {

namespace fs = std::filesystem;

constexpr int kMp3Format = 11;

TEST(AudioOnlySourceTest, ConvertsToMp3) {
  RealJob job;
  const std::string source = job.Clip("song.rm", 3, ClipStreams::kAudioOnly);
  job.Convert(source, kMp3Format);

  const std::string output = job.out.Path() + "song.mp3";
  EXPECT_EQ(job.Verdict(), "Success saving as \"" + output + "\".");
  EXPECT_TRUE(fs::is_empty(job.temp.Path())) << "the intermediate file is left";
  const ProbedMedia media = ProbeMedia(output);
  EXPECT_EQ(media.container, "mp3");
  EXPECT_EQ(media.streams, 1);
  ASSERT_TRUE(media.audio);
  EXPECT_EQ(media.audio->codec, "mp3");
  EXPECT_EQ(media.audio->sampleRate, 44100);
  EXPECT_EQ(media.audio->channels, 2);
}

TEST(AudioOnlySourceTest, EveryVideoFormatRefusesItAndLeavesNothing) {
  for (int format = 0; format < kMp3Format; ++format) {
    SCOPED_TRACE(kOutputFormats[format].caption);
    RealJob job;
    const std::string source = job.Clip("song.rm", 3, ClipStreams::kAudioOnly);
    job.Convert(source, format);

    EXPECT_EQ(job.Verdict(), "Can't codec \"" + source +
                                 "\".\nThe source has no video; only "
                                 "\"MP3 (Only Audio)\" can be made from it.");
    EXPECT_TRUE(fs::is_empty(job.out.Path()));
    EXPECT_TRUE(fs::is_empty(job.temp.Path()));
  }
}

// The program's encode line of the format, run by itself.
ProgramRun RunEncodeStep(const std::string& source, const std::string& target, int format) {
  JobFields fields;
  fields.FSourceFile = source;
  fields.FOutputFile = target;
  fields.FTempFile = target;
  fields.FStep = stEncode;
  return RunProgram(BuildStepCommand(fields, format, ZANDREL_PROGRAM_FOLDER).Arguments());
}

TEST(AudioOnlySourceTest, TheEncoderSaysSoWhereItNeedsVideo) {
  const TempFolder folder;
  const std::string source = folder.Path() + "song.rm";
  WriteRealMediaClip(source, 3, ClipStreams::kAudioOnly);

  const std::string video = folder.Path() + "song.wmv";
  const ProgramRun refused = RunEncodeStep(source, video, 5);
  EXPECT_NE(refused.exitCode, 0);
  EXPECT_NE(refused.output.find("\nVideo stream is mandatory!\n"), std::string::npos)
      << refused.output;
  EXPECT_FALSE(fs::exists(video));

  const std::string intermediate = folder.Path() + "song.mp4";
  const ProgramRun audio = RunEncodeStep(source, intermediate, kMp3Format);
  EXPECT_EQ(audio.exitCode, 0) << audio.output;
  EXPECT_EQ(audio.output.find("Video stream is mandatory!"), std::string::npos);
  EXPECT_EQ(ProbeMedia(intermediate).streams, 1);
}

}  // namespace
}  // namespace zandrel::test
