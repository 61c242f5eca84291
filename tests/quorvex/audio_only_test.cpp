/*
 * Checks which encode lines may yield sound alone and which insist on video. Both tests parse a
 * line with ParseMencoderLine and put it to AllowsAudioOnly: one takes the lines that
 * BuildStepCommand makes for the format table, the other builds short lines from option text.
 */
#include "audio_only.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "command_lines.h"
#include "format_table.h"
#include "mencoder_line.h"

namespace zandrel::quorvex {
namespace {

std::vector<std::string> Words(const std::string& text) {
  std::istringstream stream(text);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

// Puts a source and an output in front, so callers give the options alone.
bool Allows(const std::string& options) {
  return AllowsAudioOnly(ParseMencoderLine(Words("in.rm -o out.mp4 " + options)));
}

TEST(AudioOnlyTest, OnlyTheProgramsFirstStepOfItsTwoStepFormatsMayYieldAudioAlone) {
  for (const OutputFormat& format : kOutputFormats) {
    SCOPED_TRACE(format.caption);
    JobFields job;
    job.FSourceFile = "/v/clip.rm";
    job.FOutputFile = "/v/clip.out";
    job.FTempFile = "/t/clip.mp4";
    job.FStep = stEncode;
    const ToolCommand command = BuildStepCommand(job, format, "/p/");
    const std::vector<std::string>& argv = command.Arguments();
    // The first argument is dropped because the parser takes the words after the program's name.
    const MencoderLine line =
        ParseMencoderLine(std::vector<std::string>(argv.begin() + 1, argv.end()));
    // Equality fails both ways: for a one-step format that allows sound alone and for a two-step
    // one that refuses it.
    EXPECT_EQ(AllowsAudioOnly(line), IsTwoStep(format));
  }
}

TEST(AudioOnlyTest, AnyContainerOrVideoSettingOfTheLinesOwnAsksForVideo) {
  const std::string kAudio = "-oac mp3lame ";
  EXPECT_TRUE(Allows(kAudio + "-ovc lavc"));
  // Settings that name MEncoder's own defaults change nothing.
  EXPECT_TRUE(Allows(kAudio + "-of avi -ovc lavc -lavcopts vcodec=mpeg4:vbitrate=800:vglobal=0"));
  EXPECT_TRUE(Allows("-oac lavc -ovc lavc -lavcopts acodec=libfaac:abitrate=64:aglobal=1"));

  // Values matter as well as names: vbitrate=800 and vglobal=0 pass above, while 250 and 1 are
  // refused here.
  const char* const kVideoLines[] = {
      "-ovc lavc -of lavf",
      "-ovc lavc -of lavf -lavfopts format=avi",
      "-ovc lavc -lavcopts vcodec=wmv2",
      "-ovc lavc -lavcopts vbitrate=250",
      "-ovc lavc -lavcopts vglobal=1",
      "-ovc lavc -lavcopts mbd=2",
      "-ovc lavc -lavcopts trell",
      "-ovc lavc -ffourcc DX50",
      "-ovc lavc -ofps 24000/1001",
      "-ovc lavc -vf scale=360:240",
      "-ovc lavc -noskip",
      "-ovc xvid",
      "-ovc x264",
  };
  for (const char* options : kVideoLines) {
    EXPECT_FALSE(Allows(kAudio + options)) << options;
  }
}

}  // namespace
}  // namespace zandrel::quorvex
