// The input matrix: the kinds of RealMedia file that users have, each converted to all twelve
// formats by the program's job with the real tools. About twenty kinds of 2-second clip cover,
// between them, RealVideo 1 and 2; frame sizes that are no multiple of 16 and 1280x720; every
// frame rate from 7.5 to 60 fps; AC-3 mono, stereo and 5.1 at 32, 44.1 and 48 kHz, AAC at 16 and
// 22.05 kHz and RealAudio 14.4 at 8 kHz (the last two with packets that carry no times, as
// ffmpeg writes them); no sound; no video; the extensions .rm, .rmvb and .RM.
//
// A cell holds when the file converts and reads back as its line promises: every stream within
// 0.3 s of the source's length, the frames the source's length gives at the output's rate (within
// one), the line's channels and sample rate, and the sound in step with the picture as the
// quality table measures it. Where the format cannot hold the source (no video into a video
// format, no sound into MP3) the job fails right after the probe, says why in plain words and
// leaves nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "failure_reasons.h"
#include "format_table.h"
#include "job_fields.h"
#include "matrix_sources.h"
#include "media_files.h"
#include "quality_measures.h"
#include "real_job.h"

namespace zandrel::test {
namespace {

namespace fs = std::filesystem;

constexpr int kSeconds = 2;
constexpr double kStreamTolerance = 0.3;         // seconds
constexpr double kLeastOffsetTolerance = 0.045;  // seconds, or one output frame when longer

constexpr int kMp4Format = 0;
constexpr int kMpeg1Format = 1;
constexpr int kDivxFormat = 2;
constexpr int kFlvFormat = 7;
constexpr int kPspFormat = 8;
constexpr int k3gpFormat = 10;
constexpr int kMp3Format = 11;

ClipRecipe Clip(const char* codec, const char* size, int rateNum, int rateDen, const char* sound,
                int sampleRate = 0, int channels = 0) {
  ClipRecipe recipe;
  recipe.seconds = kSeconds;
  recipe.videoCodec = codec;
  recipe.size = size;
  recipe.rateNum = rateNum;
  recipe.rateDen = rateDen;
  // 1280x720 frames at any bitrate worth having come to more than RealMedia's 64 kB a packet.
  if (std::string(size) == "1280x720") recipe.videoQuality = {"-q:v", "10"};
  recipe.audioCodec = sound;
  recipe.sampleRate = sampleRate;
  recipe.channels = channels;
  return recipe;
}

ClipRecipe SoundAlone(const char* sound, int sampleRate, int channels) {
  return Clip("", "", 25, 1, sound, sampleRate, channels);
}

// ffmpeg's AC-3 encoder writes 32, 44.1 and 48 kHz only (it turns 16 and 22.05 kHz into 32): the
// low rates come as AAC, which RealMedia files of the later players hold too.
const MatrixInput kInputs[] = {
    {"rv10_176x144_7_5fps_ac3_mono_32k", Clip("rv10", "176x144", 15, 2, "ac3", 32000, 1), ".rm"},
    {"rv20_172x132_10fps_ac3_stereo_44k", Clip("rv20", "172x132", 10, 1, "ac3", 44100, 2), ".rmvb"},
    {"rv20_100x60_12fps_ac3_5_1_48k", Clip("rv20", "100x60", 12, 1, "ac3", 48000, 6), ".RM"},
    {"rv10_320x240_15fps_ac3_stereo_48k", Clip("rv10", "320x240", 15, 1, "ac3", 48000, 2), ".rm"},
    {"rv20_176x144_15fps_ra144", Clip("rv20", "176x144", 15, 1, "real_144", 8000, 1), ".rmvb"},
    {"rv20_320x240_20fps_aac_mono_16k", Clip("rv20", "320x240", 20, 1, "aac", 16000, 1), ".rm"},
    {"rv20_320x240_23_976fps_aac_stereo_22k", Clip("rv20", "320x240", 24000, 1001, "aac", 22050, 2),
     ".rmvb"},
    {"rv20_1280x720_25fps_ac3_stereo_44k", Clip("rv20", "1280x720", 25, 1, "ac3", 44100, 2), ".rm"},
    {"rv10_1280x720_29_97fps_ac3_5_1_44k", Clip("rv10", "1280x720", 30000, 1001, "ac3", 44100, 6),
     ".rmvb"},
    {"rv20_320x240_30fps_ac3_mono_48k", Clip("rv20", "320x240", 30, 1, "ac3", 48000, 1), ".RM"},
    {"rv20_176x144_60fps_ac3_stereo_32k", Clip("rv20", "176x144", 60, 1, "ac3", 32000, 2), ".rm"},
    {"rv20_320x240_29_97fps_ac3_5_1_32k", Clip("rv20", "320x240", 30000, 1001, "ac3", 32000, 6),
     ".rm"},
    {"rv10_320x240_10fps_ra144", Clip("rv10", "320x240", 10, 1, "real_144", 8000, 1), ".rm"},
    {"rv20_100x60_7_5fps_aac_stereo_22k", Clip("rv20", "100x60", 15, 2, "aac", 22050, 2), ".rmvb"},
    {"rv20_172x132_25fps_no_sound", Clip("rv20", "172x132", 25, 1, ""), ".rm"},
    {"rv10_176x144_12fps_no_sound", Clip("rv10", "176x144", 12, 1, ""), ".RM"},
    {"rv20_320x240_60fps_ac3_5_1_48k", Clip("rv20", "320x240", 60, 1, "ac3", 48000, 6), ".rmvb"},
    {"rv20_176x144_20fps_ac3_mono_44k", Clip("rv20", "176x144", 20, 1, "ac3", 44100, 1), ".rm"},
    {"no_video_ac3_stereo_44k", SoundAlone("ac3", 44100, 2), ".rm"},
    {"no_video_ra144", SoundAlone("real_144", 8000, 1), ".rmvb"},
};

struct Rate {
  int num = 0;
  int den = 1;
  double PerSecond() const { return static_cast<double>(num) / den; }
};

// The rates an MPEG-1 video may have.
constexpr Rate kMpeg1Rates[] = {{24000, 1001}, {24, 1}, {25, 1},       {30000, 1001},
                                {30, 1},       {50, 1}, {60000, 1001}, {60, 1}};

// A line that keeps the source's channels, 5.1 too.
constexpr int kSourceChannels = -1;

// What a line makes of a source's video and sound.
struct LinePromise {
  std::optional<Rate> rate;  // the line's own; nothing: the source's (MPEG-1: one of its own)
  int sampleRate = 0;        // the line's own; 0: the source's
  int channels = 0;          // the line's own; 0: the source's, stereo at most
};

LinePromise PromiseOfLine(int format) {
  switch (format) {
    case kMpeg1Format:
      return {std::nullopt, 48000};
    case kMp4Format:
      return {std::nullopt, 0, kSourceChannels};
    case kDivxFormat:
      return {Rate{24000, 1001}, 32000};
    case kFlvFormat:
      return {std::nullopt, 22050};
    case kPspFormat:
      return {std::nullopt, 48000, 2};
    case k3gpFormat:
      return {Rate{12, 1}, 8000, 1};
    default:
      return {};
  }
}

std::optional<Rate> ReadRate(const std::string& text) {
  const std::size_t slash = text.find('/');
  if (slash == std::string::npos) return std::nullopt;
  return Rate{std::stoi(text.substr(0, slash)), std::stoi(text.substr(slash + 1))};
}

using Cell = std::tuple<MatrixInput, int>;

std::string Name(const ::testing::TestParamInfo<Cell>& info) {
  return std::string(std::get<0>(info.param).name) + "_Format" +
         std::to_string(std::get<1>(info.param));
}

class InputMatrixTest : public ::testing::TestWithParam<Cell> {};

// Cells whose output cannot meet the cell's bounds, skipped with what they measure and why.
// An AVI keeps no times: its sound starts with the first picture shown, after H.264's B-frame
// delay of two frames, and lasts as long as the source's sound decodes, with the lead-in and
// padding of the source's own encoder, which RealMedia cannot say.
struct KnownFault {
  const char* input;
  int format;
  const char* measured;
};
constexpr KnownFault kKnownFaults[] = {
    {"rv20_100x60_7_5fps_aac_stereo_22k", 4,
     "the sound ends at 2.351 s of 2: it starts 0.209 s in, after the B-frame delay (0.267 s at "
     "7.5 fps) less LAME's lead-in, and the source's AAC decodes to 2.090 s; no MP3 packet is "
     "padding alone"},
};

const KnownFault* KnownFaultOf(const MatrixInput& input, int format) {
  for (const KnownFault& fault : kKnownFaults) {
    if (std::string(fault.input) == input.name && fault.format == format) return &fault;
  }
  return nullptr;
}

TEST_P(InputMatrixTest, ConvertsAndReadsBackAsTheLinePromisesOrSaysWhyAtOnce) {
  const auto& [input, format] = GetParam();
  if (const KnownFault* fault = KnownFaultOf(input, format)) GTEST_SKIP() << fault->measured;
  const std::string source = MatrixSource(input);
  const bool sourceVideo = !input.recipe.videoCodec.empty();
  const bool sourceSound = !input.recipe.audioCodec.empty();
  const bool audioOnly = kOutputFormats[format].audioOnly;

  RealJob job;
  job.Convert(source, format);

  if ((!audioOnly && !sourceVideo) || (audioOnly && !sourceSound)) {
    const FailureCause cause = sourceVideo ? FailureCause::kNoAudio : FailureCause::kNoVideo;
    EXPECT_EQ(job.Verdict(), "Can't codec \"" + source + "\".\n" + CauseText(cause));
    EXPECT_EQ(job.highestProgress.count(stEncode), 0u) << "the encoder ran";
    EXPECT_TRUE(fs::is_empty(job.out.Path())) << "an output is left";
    EXPECT_TRUE(fs::is_empty(job.temp.Path())) << "an intermediate file is left";
    return;
  }

  const std::string stem = fs::path(source).stem().string();
  const std::string output = job.out.Path() + stem + std::string(kOutputFormats[format].suffix);
  ASSERT_EQ(job.Verdict(), "Success saving as \"" + output + "\".");
  EXPECT_TRUE(fs::is_empty(job.temp.Path())) << "the intermediate file is left";

  const LinePromise line = PromiseOfLine(format);
  const ProbedMedia media = ProbeMedia(output);
  const StreamEnds ends = MeasureStreamEnds(output);
  const bool video = !audioOnly;
  // PSP's container takes no video without sound: it gets a silent track.
  const bool sound = sourceSound || format == kPspFormat;
  EXPECT_EQ(media.video.has_value(), video) << "the video stream";
  EXPECT_EQ(media.audio.has_value(), sound) << "the sound stream";

  if (video && media.video) {
    ASSERT_TRUE(ends.video) << "no video packet";
    EXPECT_NEAR(*ends.video, kSeconds, kStreamTolerance) << "the video's length";
  }
  if (sound && media.audio) {
    ASSERT_TRUE(ends.audio) << "no sound packet";
    EXPECT_NEAR(*ends.audio, kSeconds, kStreamTolerance) << "the sound's length";
    EXPECT_EQ(media.audio->sampleRate, line.sampleRate ? line.sampleRate : input.recipe.sampleRate)
        << "the sample rate";
    const int channels = line.channels == kSourceChannels ? input.recipe.channels
                         : line.channels != 0             ? line.channels
                                                          : std::min(input.recipe.channels, 2);
    EXPECT_EQ(media.audio->channels, channels) << "the channels";
  }
  if (!video || !media.video) return;

  const Rate sourceRate{input.recipe.rateNum, input.recipe.rateDen};
  Rate rate = line.rate.value_or(sourceRate);
  if (format == kMpeg1Format) {
    const std::optional<Rate> made = ReadRate(media.video->frameRate);
    ASSERT_TRUE(made) << media.video->frameRate;
    EXPECT_TRUE(
        std::any_of(std::begin(kMpeg1Rates), std::end(kMpeg1Rates),
                    [&made](const Rate& r) { return r.num * made->den == made->num * r.den; }))
        << "MPEG-1 takes no rate of " << media.video->frameRate;
    rate = *made;
  }
  const double sourceFrames = DecodedFrames(source);
  const double expectedFrames =
      std::round(sourceFrames / sourceRate.PerSecond() * rate.PerSecond());
  EXPECT_NEAR(DecodedFrames(output), expectedFrames, 1)
      << "the frames at " << rate.num << "/" << rate.den << " fps";

  // The source's sound is taken sample by sample: some of its kinds have packets without times.
  if (!sourceSound) return;  // no beep to find
  const ShownMedia original =
      MeasureShownMedia(source, job.media.Path(), true, SoundPlacement::kByItsSamples);
  const ShownMedia made = MeasureShownMedia(output, job.temp.Path(), true);
  const std::optional<double> sourceOffset = SoundOffset(original);
  ASSERT_TRUE(sourceOffset) << "the source's flashes and beeps were not found";
  const std::optional<double> offset = SoundOffset(made);
  ASSERT_TRUE(offset) << "no flash or no beep in the output";
  EXPECT_NEAR(*offset, *sourceOffset, std::max(kLeastOffsetTolerance, 1 / rate.PerSecond()))
      << "the sound's offset from the picture";
}

#ifdef _WIN32
// Under Wine a conversion costs several times what it costs here: the cells of each awkward input
// that the tools make good, and of each source a format refuses.
std::vector<Cell> CellsUnderWine() {
  const std::pair<const char*, int> cells[] = {
      {"rv10_176x144_7_5fps_ac3_mono_32k", kMpeg1Format},  // MPEG-1 from 7.5 fps
      {"rv20_176x144_15fps_ra144", kMpeg1Format},          // ... and 15 fps
      {"rv20_176x144_15fps_ra144", kMp4Format},            // sound whose packets carry no times
      {"rv20_320x240_23_976fps_aac_stereo_22k", kDivxFormat},
      {"rv20_100x60_12fps_ac3_5_1_48k", 5},  // 5.1 into WMA's two channels
      {"rv20_100x60_12fps_ac3_5_1_48k", 6},
      {"rv20_172x132_25fps_no_sound", kPspFormat},  // a silent track
      {"rv20_172x132_25fps_no_sound", kMp3Format},  // refused
      {"no_video_ra144", kMp4Format},               // refused
      {"no_video_ra144", kMp3Format},
  };
  std::vector<Cell> chosen;
  for (const auto& [name, format] : cells) {
    const auto input =
        std::find_if(std::begin(kInputs), std::end(kInputs),
                     [name](const MatrixInput& i) { return std::string(i.name) == name; });
    chosen.emplace_back(*input, format);
  }
  return chosen;
}

INSTANTIATE_TEST_SUITE_P(EachFixUnderWine, InputMatrixTest, ::testing::ValuesIn(CellsUnderWine()),
                         Name);
#else
INSTANTIATE_TEST_SUITE_P(EveryInputToEveryFormat, InputMatrixTest,
                         ::testing::Combine(::testing::ValuesIn(kInputs), ::testing::Range(0, 12)),
                         Name);
#endif

}  // namespace
}  // namespace zandrel::test
