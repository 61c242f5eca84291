// The built quorvex over the real ffmpeg, run with the program's own encoder lines on a source
// without video.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "command_lines.h"
#include "media_files.h"
#include "program_run.h"
#include "tool_sandbox.h"

namespace zandrel::test {
namespace {

namespace fs = std::filesystem;

constexpr int kWmvFormat = 5;
constexpr int kMp3Format = 11;

// The program's encode line of the format, run by itself.
ProgramRun RunEncodeStep(const std::string& source, const std::string& target, int format) {
  JobFields fields;
  fields.FSourceFile = source;
  fields.FOutputFile = target;
  fields.FTempFile = target;
  fields.FStep = stEncode;
  return RunProgram(BuildStepCommand(fields, kOutputFormats[format], ZANDREL_PROGRAM_FOLDER).Arguments());
}

TEST(QuorvexRunTest, ASourceWithoutVideoIsRefusedInItsOwnLineOrMadeIntoAudioAlone) {
  const TempFolder folder;
  const std::string source = folder.Path() + "song.rm";
  WriteRealMediaAudioOnly(source);

  const std::string video = folder.Path() + "song.wmv";
  const ProgramRun refused = RunEncodeStep(source, video, kWmvFormat);
  EXPECT_NE(refused.exitCode, 0);
  EXPECT_NE(refused.output.find("\nVideo stream is mandatory!\n"), std::string::npos)
      << refused.output;
  EXPECT_FALSE(fs::exists(video));

  const std::string intermediate = folder.Path() + "song.mp4";
  const ProgramRun audio = RunEncodeStep(source, intermediate, kMp3Format);
  EXPECT_EQ(audio.exitCode, 0) << audio.output;
  EXPECT_EQ(audio.output.find("Video stream is mandatory!"), std::string::npos);
  const ProbedMedia media = ProbeMedia(intermediate);
  EXPECT_EQ(media.streams, 1);
  EXPECT_TRUE(media.audio);
}

}  // namespace
}  // namespace zandrel::test
