/*
 * Pins the command lines that BuildStepCommand makes for the probe, encode and transcode steps of
 * the twelve formats. A job with fixed paths goes in, and the result is compared as one quoted
 * line or as a list of arguments. The builder can also write a default bitrate back into the job
 * it is given, so the tests of that keep the job and look at it afterwards.
 */
#include "command_lines.h"

#include <gtest/gtest.h>

#include "format_table.h"
#include "path_rules.h"

namespace zandrel {
namespace {

const std::string kAppDir = "/opt/zandrel/";
// The quotes belong to the expected text: CommandLine() puts them around the tool and the paths,
// while Arguments() gives the same paths bare.
const std::string kQuorvex = "\"/opt/zandrel/quorvex.dll\"";
const std::string kKestrune = "\"/opt/zandrel/kestrune.dll\"";

// The three paths differ, so a step that reads or writes the wrong file shows up, and their blanks
// reveal a missing quote. An empty bitrate means that the probe found none.
JobFields JobAt(TStep step, const std::string& bitrate = "") {
  JobFields job;
  job.FSourceFile = "/v/my clip.rmvb";
  job.FOutputFile = "/out/my clip.out";
  job.FTempFile = "/tmp/my clip.mp4";
  job.FStep = step;
  job.FBitrate = bitrate;
  return job;
}

// The job is a local one, so a default bitrate written into it is lost here. The format must be a
// valid index, since the result of FormatAt is dereferenced unchecked.
std::string Line(TStep step, int format, const std::string& bitrate = "") {
  JobFields job = JobAt(step, bitrate);
  return BuildStepCommand(job, *FormatAt(format), kAppDir).CommandLine();
}

TEST(BuildStepCommand, ProbeLineIsTheSameForEveryFormat) {
  for (int format = 0; format < 12; ++format) {
    EXPECT_EQ(Line(stProbe, format), kKestrune + " -i \"/v/my clip.rmvb\"") << format;
  }
}

TEST(BuildStepCommand, EncodeLinesOfOneStepFormatsWriteTheOutput) {
  const std::string head = kQuorvex + " \"/v/my clip.rmvb\" -o \"/out/my clip.out\"";
  const std::string wmv =
      " -of lavf -lavfopts format=asf -ovc lavc -lavcopts vcodec=wmv2 -oac lavc -lavcopts "
      "acodec=wmav2";
  // The bitrate of 512 passed in shows up only in format 4, as bitrate=512; the other lines carry
  // fixed rates or none.
  const std::pair<int, std::string> cases[] = {
      {0,
       " -noskip -oac lavc -ovc lavc -of lavf -lavcopts aglobal=1:vglobal=1:vcodec=mpeg4 "
       "-lavcopts acodec=libfaac"},
      {2,
       " -srate 32000 -stereo 0 -oac mp3lame -lameopts mode=2:cbr:br=128 -ovc lavc -ffourcc "
       "DX50 -lavcopts vcodec=mpeg4 -ofps 24000/1001"},
      {3, " -oac mp3lame -lameopts preset=128 -ovc xvid -xvidencopts pass=1"},
      {4,
       " -ovc x264 -oac mp3lame -lameopts abr:br=128 -x264encopts "
       "subq=5:8x8dct:frameref=2:bframes=3:b_pyramid:weight_b:bitrate=512"},
      {5, wmv},
      {6, wmv},
      {7,
       " -forceidx -of lavf -oac mp3lame -lameopts abr:br=56 -srate 22050 -ovc lavc -lavcopts "
       "vcodec=flv:vbitrate=250:mbd=2:mv0:trell:v4mv:cbp:last_pred=3 -vf scale=360:240"},
  };
  for (const auto& [format, options] : cases) {
    EXPECT_EQ(Line(stEncode, format, "512"), head + options) << format;
  }
}

TEST(BuildStepCommand, EncodeLineOfEveryTwoStepFormatWritesTheIntermediateFile) {
  // These five share one encode line, whatever their output, because their own options come in the
  // transcode step.
  for (int format : {1, 8, 9, 10, 11}) {
    EXPECT_EQ(Line(stEncode, format),
              kQuorvex +
                  " \"/v/my clip.rmvb\" -o \"/tmp/my clip.mp4\" -oac mp3lame -lameopts preset=128 "
                  "-ovc lavc -lavcopts vcodec=mpeg4")
        << format;
  }
}

TEST(BuildStepCommand, TranscodeLinesTurnTheIntermediateFileIntoTheOutput) {
  // Only format 1 takes up the probed bitrate, as 512k. The blank that ends each text separates
  // the options from the output path.
  const std::pair<int, std::string> cases[] = {
      {1, " -y -vcodec mpeg1video -ar 48000 -b 512k -acodec mp2 "},
      {8, " -y -vcodec mpeg4 -s 480x272 -acodec libfaac -ac 2 -ar 48000 -ab 64 -f psp "},
      {9, " -y -vcodec copy "},
      {10, " -y -ar 8000 -ac 1 -acodec libfaac -vcodec h263 -s 176x144 -r 12 -b 30 -ab 12 "},
      {11, " -y -acodec copy "},
  };
  for (const auto& [format, options] : cases) {
    EXPECT_EQ(Line(stTranscode, format, "512"),
              kKestrune + " -i \"/tmp/my clip.mp4\"" + options + "\"/out/my clip.out\"")
        << format;
  }
}

TEST(BuildStepCommand, DefaultBitratesApplyOnlyWhenTheProbeFoundNone) {
  JobFields h264 = JobAt(stEncode);
  EXPECT_TRUE(BuildStepCommand(h264, Format(FormatId::kH264), kAppDir).CommandLine().ends_with(":bitrate=768"));
  // The default used in the line is also stored in the job.
  EXPECT_EQ(h264.FBitrate, "768");

  JobFields mpeg1 = JobAt(stTranscode);
  EXPECT_NE(BuildStepCommand(mpeg1, Format(FormatId::kMpeg1), kAppDir).CommandLine().find(" -b 800k "), std::string::npos);
  EXPECT_EQ(mpeg1.FBitrate, "800");

  JobFields probed = JobAt(stTranscode, "512");
  EXPECT_NE(BuildStepCommand(probed, Format(FormatId::kMpeg1), kAppDir).CommandLine().find(" -b 512k "),
            std::string::npos);
  EXPECT_EQ(probed.FBitrate, "512");

  // The MP4 encode line has no bitrate, so the empty field must stay empty.
  JobFields otherFormat = JobAt(stEncode);
  BuildStepCommand(otherFormat, Format(FormatId::kMp4), kAppDir);
  EXPECT_EQ(otherFormat.FBitrate, "");
}

TEST(BuildStepCommand, ArgumentsKeepEachPathWholeAndSplitOptionsAtBlanks) {
  JobFields job = JobAt(stTranscode, "512");
  const ToolCommand command = BuildStepCommand(job, Format(FormatId::kMov), kAppDir);
  // The path with a blank stays one argument, while "-y -vcodec copy" becomes three.
  EXPECT_EQ(command.Arguments(),
            (std::vector<std::string>{"/opt/zandrel/kestrune.dll", "-i", "/tmp/my clip.mp4", "-y",
                                      "-vcodec", "copy", "/out/my clip.out"}));
}

TEST(BuildStepCommand, RelativePathsThatLookLikeOptionsGetADotSlash) {
  const std::string dot = std::string(".") + kPathDelimiter;
  JobFields job = JobAt(stEncode);
  job.FSourceFile = "-clip.rmvb";
  job.FOutputFile = "-out/-clip.mp4";
  const ToolCommand command = BuildStepCommand(job, Format(FormatId::kMp4), kAppDir);
  // Argument 0 is the tool and argument 2 is -o, which leaves 1 for the source and 3 for the
  // output.
  EXPECT_EQ(command.Arguments()[1], dot + "-clip.rmvb");
  EXPECT_EQ(command.Arguments()[3], dot + "-out/-clip.mp4");
  // Only a dash at the very start could be read as an option, so these two paths stay unchanged.
  EXPECT_EQ(ToolArgumentPath("/abs/-x"), "/abs/-x");
  EXPECT_EQ(ToolArgumentPath("a/-x"), "a/-x");
}

}  // namespace
}  // namespace zandrel
