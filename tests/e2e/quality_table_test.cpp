// The quality table: what each format must make of a source, end to end, with the real tools.
// A source of moving, noisy pictures with a white flash and a beep together once a second, at
// 25 and at 29.97 fps, goes through the program's job; the output must keep its frames (at the
// format's rate), its length, the bitrate its line asks for, and the sound in step with the
// picture as the source has it. The encoder's status lines, from a run of the encode step's own
// command line, must show as much done as its frames say.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>

#include "child_runner.h"
#include "command_lines.h"
#include "format_table.h"
#include "job_fields.h"
#include "media_files.h"
#include "quality_measures.h"
#include "real_job.h"
#include "tool_sandbox.h"
#include "wait_until.h"

namespace zandrel::test {
namespace {

constexpr int kSourceSeconds = 10;
constexpr double kBitrateTolerance = 0.25;       // share of the target
constexpr int kPercentTolerance = 10;            // points
constexpr double kDurationTolerance = 0.2;       // seconds
constexpr double kLeastOffsetTolerance = 0.045;  // seconds, or one output frame when longer

struct FrameRate {
  int num = 0;
  int den = 1;
  double PerSecond() const { return static_cast<double>(num) / den; }
};

// What a line asks of the video's bitrate.
enum class Target { kNone, kKbps, kSourceBitrate };

struct QualityCase {
  int format;
  bool video = true;
  std::optional<FrameRate> rate;  // the format's own frame rate; none: the source's
  Target target = Target::kKbps;
  int kbps = 0;
  // The length of the clip that the bitrate is measured on (see kSettledSeconds), and how far
  // above its target it may come out (see k3gpOvershoot).
  int bitrateSeconds = kSourceSeconds;
  double mostOverTarget = 1 + kBitrateTolerance;
};

struct Source {
  const char* name;
  FrameRate rate;
};

// The lines' bitrates where they name none are MEncoder's (800 kbit/s for libavcodec) and
// FFmpeg's (200 kbit/s); H.264 and MPEG-1 take the source's.
// The low-rate lines' bitrate is measured over a minute of the same pictures. libavcodec's rate
// control steers back to the target only as the bits spent stray by a share of its tolerance, a
// fixed amount (4000 kbit by FFmpeg's default, 8000 kbit by MEncoder's vratetol), and neither
// program gives it a buffer to steer by unless told a maximum rate. So in ten seconds FLV, PSP
// and 3GP spend 300 to 2500 kbit, too little for it to steer, and come out at 1.45, 1.5 and 2.2
// times their targets, as they do with FFmpeg and MEncoder themselves (MEncoder's FLV: 1.6
// times); over a minute it has settled.
constexpr int kSettledSeconds = 60;
// FLV comes to 1.09 times there, PSP to 1.11 to 1.17. 3GP's 30 kbit/s at 176x144 and 12 fps
// stays above its target even then, at 1.38 to 1.44 times, as with FFmpeg itself: its rate control settles
// slowly at 300 bytes a frame, and these pictures cost 30 kbit/s at the coarsest quantiser
// (softer, blurred ones that cost 23 kbit/s there come to 1.5 times too).
constexpr double k3gpOvershoot = 1.5;

const QualityCase kTable[] = {
    {0, true, std::nullopt, Target::kKbps, 800},            // MP4: MEncoder's default
    {1, true, std::nullopt, Target::kSourceBitrate},        // MPEG-1: -b <source>k
    {2, true, FrameRate{24000, 1001}, Target::kKbps, 800},  // DivX: -ofps 24000/1001
    {3, true, std::nullopt, Target::kNone},                 // Xvid: a first pass, fixed quantisers
    {4, true, std::nullopt, Target::kSourceBitrate},  // H.264: bitrate=<source>
    {5, true, std::nullopt, Target::kKbps, 800},                          // WMV
    {6, true, std::nullopt, Target::kKbps, 800},                          // WMV (Xbox 360)
    {7, true, std::nullopt, Target::kKbps, 250, kSettledSeconds},  // FLV: vbitrate=250
    {8, true, std::nullopt, Target::kKbps, 200, kSettledSeconds},  // PSP: FFmpeg's default
    {9, true, std::nullopt, Target::kKbps, 800},                   // MOV: the intermediate's
    {10, true, FrameRate{12, 1}, Target::kKbps, 30, kSettledSeconds, k3gpOvershoot},  // 3GP
    {11, false, std::nullopt, Target::kNone},                             // MP3: no video
};

const Source kSources[] = {{"25fps", {25, 1}}, {"29_97fps", {30000, 1001}}};

using Param = std::tuple<QualityCase, Source>;

void PrintTo(const Param& param, std::ostream* out) {
  *out << kOutputFormats[std::get<0>(param).format].caption << " from "
       << std::get<1>(param).name;
}

std::string Name(const ::testing::TestParamInfo<Param>& info) {
  return "Format" + std::to_string(std::get<0>(info.param).format) + "_" +
         std::get<1>(info.param).name;
}

// Runs the encode step's command line of the format directly, as the job does, and returns all
// it printed.
std::string EncodeStepOutput(int format, const std::string& source, const std::string& target,
                             const std::string& bitrate) {
  JobFields fields;
  fields.FStep = stEncode;
  fields.FSourceFile = source;
  fields.FOutputFile = target;
  fields.FTempFile = target;
  fields.FBitrate = bitrate;
  ChildRunner runner;
  EXPECT_TRUE(runner.StartChild(BuildStepCommand(fields, kOutputFormats[format], ZANDREL_PROGRAM_FOLDER)));
  std::string output;
  EXPECT_TRUE(WaitUntil(
      [&] {
        const bool ended = runner.ChildHasEnded();
        output += runner.ReadChildOutput();
        return ended;
      },
      "the encode step's tool to end"));
  output += runner.ReadChildOutput();
  EXPECT_EQ(runner.ChildExitStatus(), 0) << output;
  return output;
}

// The video's bitrate that the format makes of a longer clip of the same pictures.
double SettledKbps(int format, int seconds, FrameRate rate) {
  RealJob job;
  const std::string source = job.media.Path() + "long.rm";
  WriteFlashAndBeepClip(source, {.seconds = seconds, .rateNum = rate.num, .rateDen = rate.den});
  job.Convert(source, format);
  const std::string output = job.out.Path() + "long" + std::string(kOutputFormats[format].suffix);
  EXPECT_EQ(job.Verdict(), "Success saving as \"" + output + "\".");
  return VideoKbps(output);
}

class QualityTableTest : public ::testing::TestWithParam<Param> {};

TEST_P(QualityTableTest, TheFormatKeepsFramesLengthBitrateProgressAndSync) {
  const auto& [c, from] = GetParam();
  RealJob job;
  const std::string source = job.media.Path() + "flashes.rm";
  WriteFlashAndBeepClip(
      source, {.seconds = kSourceSeconds, .rateNum = from.rate.num, .rateDen = from.rate.den});
  const ShownMedia original = MeasureShownMedia(source, job.media.Path(), true);
  ASSERT_GE(original.flashes.size(), 9u) << "the clip's flashes were not found";
  ASSERT_EQ(original.flashes.size(), original.beeps.size());

  job.Convert(source, c.format);
  const std::string output =
      job.out.Path() + "flashes" + std::string(kOutputFormats[c.format].suffix);
  ASSERT_EQ(job.Verdict(), "Success saving as \"" + output + "\".");
  const ShownMedia made = MeasureShownMedia(output, job.temp.Path(), c.video);

  EXPECT_NEAR(made.seconds, original.seconds, kDurationTolerance) << "the length";
  if (c.video) {
    const FrameRate rate = c.rate.value_or(from.rate);
    const double expectedFrames =
        std::round(original.frames / from.rate.PerSecond() * rate.PerSecond());
    EXPECT_NEAR(made.frames, expectedFrames, 1) << "the frames";

    if (c.target != Target::kNone) {
      const int target =
          c.target == Target::kKbps ? c.kbps : std::stoi(job.job.Fields().FBitrate);
      const double kbps = c.bitrateSeconds == kSourceSeconds
                              ? made.videoKbps
                              : SettledKbps(c.format, c.bitrateSeconds, from.rate);
      const double share = kbps / target;
      EXPECT_TRUE(share >= 1 - kBitrateTolerance && share <= c.mostOverTarget)
          << "the video's bitrate: " << kbps << " kbit/s for " << target << " over "
          << c.bitrateSeconds << " s";
    }

    EXPECT_EQ(made.flashes.size(), original.flashes.size()) << "flashes lost or gained";
    const std::optional<double> offset = SoundOffset(made);
    ASSERT_TRUE(offset) << "no flash or no beep in the output";
    EXPECT_NEAR(*offset, *SoundOffset(original),
                std::max(kLeastOffsetTolerance, 1 / rate.PerSecond()))
        << "the sound's offset from the picture";
  }

  // The encode step's status lines: the percentage follows the frames done.
  const std::string encoded = job.temp.Path() + "encoded.avi";
  const std::vector<StatusLine> lines =
      StatusLines(EncodeStepOutput(c.format, source, encoded, job.job.Fields().FBitrate));
  ASSERT_FALSE(lines.empty()) << "no status line";
  const int frames = DecodedFrames(encoded);
  ASSERT_GT(frames, 0);
  for (const StatusLine& line : lines) {
    const double done = 100.0 * static_cast<double>(line.frames) / static_cast<double>(frames);
    EXPECT_NEAR(line.percent, done, kPercentTolerance)
        << "a status line of " << line.frames << " frames of " << frames;
  }
}

INSTANTIATE_TEST_SUITE_P(TwelveFormats, QualityTableTest,
                         ::testing::Combine(::testing::ValuesIn(kTable),
                                            ::testing::ValuesIn(kSources)),
                         Name);

}  // namespace
}  // namespace zandrel::test
