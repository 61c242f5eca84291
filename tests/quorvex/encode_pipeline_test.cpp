// The in-process encode against the ffmpeg program, on RealMedia clips that the tests make with
// ffmpeg: for the same settings both must write the very same file.

#include "encode_pipeline.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "avi_stream_starts.h"
#include "encode_failure.h"
#include "encode_settings.h"
#include "ffmpeg_arguments.h"
#include "libav.h"
#include "mencoder_line.h"
#include "real_media_clip.h"
#include "tool_sandbox.h"

namespace zandrel::quorvex {
namespace {

using test::TempFolder;

std::vector<std::string> Words(const std::string& text) {
  std::istringstream stream(text);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

struct Packet {
  int stream = 0;
  int64_t pts = 0;
  int64_t dts = 0;
  bool key = false;
  std::string data;
};

// The file's packets as libavformat reads them.
std::vector<Packet> Packets(const std::string& path) {
  std::vector<Packet> packets;
  AVFormatContext* context = nullptr;
  if (avformat_open_input(&context, path.c_str(), nullptr, nullptr) < 0) return packets;
  PacketPtr packet = NewPacket();
  while (av_read_frame(context, packet.get()) >= 0) {
    packets.push_back({packet->stream_index, packet->pts, packet->dts,
                       (packet->flags & AV_PKT_FLAG_KEY) != 0,
                       std::string(reinterpret_cast<const char*>(packet->data),
                                   static_cast<std::size_t>(packet->size))});
    av_packet_unref(packet.get());
  }
  avformat_close_input(&context);
  return packets;
}

std::string Contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The index of the file's video stream, or a negative number.
int VideoStreamOf(const std::string& path) {
  AVFormatContext* context = nullptr;
  if (avformat_open_input(&context, path.c_str(), nullptr, nullptr) < 0) return -1;
  int index = -1;
  if (avformat_find_stream_info(context, nullptr) >= 0) {
    index = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  }
  avformat_close_input(&context);
  return index;
}

std::string WriteClip(const TempFolder& folder, const std::string& name, bool video,
                      int seconds = 2) {
  const std::string path = folder.Path() + name;
  WriteRealMediaClip(path, video, seconds);
  return path;
}

// The process's current folder, changed for as long as it lives.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::string& folder) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolder() { std::filesystem::current_path(previous_); }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

class EncodePipelineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    av_log_set_level(AV_LOG_ERROR);
    folder_ = new TempFolder;
    clip_ = WriteClip(*folder_, "clip.rm", true);
    audioClip_ = WriteClip(*folder_, "audio.rm", false);
  }
  static void TearDownTestSuite() { delete folder_; }

  static EncodeSettings Settings(const std::string& source, const std::string& output,
                                 const std::string& options) {
    std::vector<std::string> arguments = Words(options);
    arguments.insert(arguments.begin(), {source, "-o", output});
    return EncodeSettingsFor(ParseMencoderLine(arguments));
  }

  EncodeOutcome Encode(const EncodeSettings& settings, bool videoRequired = true) {
    return RunEncode(settings, videoRequired,
                     [this](const ProgressReport& report, double sourceSeconds) {
                       reports_.push_back(report);
                       sourceSeconds_ = sourceSeconds;
                     });
  }

  // The ffmpeg program's file of the same settings, under the given name in the test's folder.
  std::string FfmpegFile(const EncodeSettings& settings, const std::string& name) const {
    EncodeSettings theirs = settings;
    theirs.output = out_.Path() + name;
    RunFfmpeg(FfmpegArguments(theirs));
    return theirs.output;
  }

  // A 30-second clip, three keyframe intervals, encoded with the options as `name` and by the
  // ffmpeg program as "ffmpeg-" `name`: the two files.
  std::pair<std::string, std::string> EncodeLongClipBesideFfmpeg(const std::string& name,
                                                                 const std::string& options) {
    const EncodeSettings settings =
        Settings(WriteClip(out_, "long.rm", true, 30), out_.Path() + name, options);
    Encode(settings);
    return {settings.output, FfmpegFile(settings, "ffmpeg-" + name)};
  }

  // A RealVideo 2 clip with a tone, its sound made by the arguments after its sample rate.
  std::string ToneClip(const std::string& name, int seconds,
                       const std::vector<std::string>& sound) const {
    const std::string path = out_.Path() + name;
    std::vector<std::string> arguments{
        "-f", "lavfi", "-i", "testsrc=size=176x144:rate=25:duration=" + std::to_string(seconds),
        "-f", "lavfi", "-i", "sine=duration=" + std::to_string(seconds) + ":sample_rate="};
    arguments.back() += sound.front();
    arguments.insert(arguments.end(), sound.begin() + 1, sound.end());
    arguments.insert(arguments.end(), {"-c:v", "rv20", "-f", "rm", path});
    RunFfmpeg(arguments);
    return path;
  }

  static inline const std::vector<std::string> kRealAudio144{"8000", "-ac", "1", "-ar", "8000",
                                                             "-c:a", "real_144"};

  static TempFolder* folder_;
  static std::string clip_;
  static std::string audioClip_;
  TempFolder out_;
  // The encoder keeps a first pass's statistics in the folder it runs in.
  CurrentFolder runsInOut_{out_.Path()};
  std::vector<ProgressReport> reports_;
  double sourceSeconds_ = 0;
};

TempFolder* EncodePipelineTest::folder_ = nullptr;
std::string EncodePipelineTest::clip_;
std::string EncodePipelineTest::audioClip_;

TEST_F(EncodePipelineTest, TheProgramsEncoderLinesWriteTheFfmpegProgramsFilesByteForByte) {
  const struct {
    const char* name;
    const char* output;
    const char* options;
    // The AVI's stream starts, which the ffmpeg program leaves at 0; none for other containers.
    std::vector<uint32_t> aviStarts;
  } lines[] = {
      {"MP4", "clip.mp4",
       "-noskip -oac lavc -ovc lavc -of lavf -lavcopts aglobal=1:vglobal=1:vcodec=mpeg4 "
       "-lavcopts acodec=libfaac"},
      {"DivX", "clip-divx.avi",
       "-srate 32000 -stereo 0 -oac mp3lame -lameopts mode=2:cbr:br=128 -ovc lavc -ffourcc DX50 "
       "-lavcopts vcodec=mpeg4 -ofps 24000/1001",
       // The video starts after LAME's own delay (1105 samples, 35 ms at 32000 Hz): one frame.
       {1, 0}},
      {"H.264", "clip-h264.avi",
       "-ovc x264 -oac mp3lame -lameopts abr:br=128 "
       "-x264encopts subq=5:8x8dct:frameref=2:bframes=3:b_pyramid:weight_b:bitrate=768",
       // The sound starts after the B-frames' delay of two frames (80 ms) less LAME's own delay
       // (1105 samples, 25 ms): two MP3 frames of 1152 samples at 44100 Hz.
       {0, 2}},
      {"WMV", "clip.wmv",
       "-of lavf -lavfopts format=asf -ovc lavc -lavcopts vcodec=wmv2 -oac lavc -lavcopts "
       "acodec=wmav2"},
      {"FLV", "clip.flv",
       "-forceidx -of lavf -oac mp3lame -lameopts abr:br=56 -srate 22050 -ovc lavc -lavcopts "
       "vcodec=flv:vbitrate=250:mbd=2:mv0:trell:v4mv:cbp:last_pred=3 -vf scale=360:240"},
      // The video a frame (40 ms) after LAME's delay (25 ms), and so the sound an MP3 frame
      // (1152 samples, 26 ms) after the file's start: 11 ms off, where the sound at the start
      // would be 15 ms off.
      {"the two-step intermediate", "intermediate.mp4",
       "-oac mp3lame -lameopts preset=128 -ovc lavc -lavcopts vcodec=mpeg4", {1, 1}},
      {"LAME's variable bitrate in mono", "mono.avi",
       "-oac mp3lame -lameopts mode=3 -ovc lavc -lavcopts vcodec=mpeg4", {1, 1}},
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(line.name);
    reports_.clear();
    const EncodeSettings settings = Settings(clip_, out_.Path() + line.output, line.options);
    const EncodeOutcome outcome = Encode(settings);

    const std::string theirs = FfmpegFile(settings, "ffmpeg-" + std::string(line.output));
    if (!line.aviStarts.empty()) ASSERT_TRUE(WriteAviStreamStarts(theirs, line.aviStarts));
    const std::string ours = Contents(settings.output);
    EXPECT_FALSE(ours.empty());
    EXPECT_TRUE(ours == Contents(theirs)) << "the files differ";

    EXPECT_TRUE(outcome.hasVideo);
    EXPECT_GT(outcome.videoFrames, 40);
    EXPECT_NEAR(outcome.seconds, 2, 0.1);
    ASSERT_FALSE(reports_.empty());
    EXPECT_TRUE(reports_.back().finished);
    EXPECT_EQ(reports_.back().frames, outcome.videoFrames);
    EXPECT_EQ(reports_.back().bytes, static_cast<long long>(ours.size()));
    EXPECT_NEAR(sourceSeconds_, 2, 0.1);
  }
}

// An encoder without threads of its own spreads over two cores in runs of frames as long as the
// keyframe interval (250 frames, ten seconds), each begun with a keyframe, that two encoders
// take in turn, each going on from run to run (three runs: the first encoder takes the third),
// while a second core is idle and a run's frames take little memory (320x240 here); else one
// encoder goes on. Either way each stream's times and keyframes are the ffmpeg program's, and so
// is the audio, and the video keeps to its bitrate: on WMV's line and on FLV's lean one. (The
// quality table's FLV rows show that a fresh rate control for every run overshot there by a
// third.)
TEST_F(EncodePipelineTest, KeyframeRunsKeepTheFfmpegProgramsTimesKeyframesAndBitrate) {
  if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "runs need two cores";
  const struct {
    const char* name;
    const char* options;
  } lines[] = {
      {"runs.wmv",
       "-of lavf -lavfopts format=asf -ovc lavc -lavcopts vcodec=wmv2 -oac lavc "
       "-lavcopts acodec=wmav2 -lavcopts vbitrate=400"},
      {"runs.flv",
       "-forceidx -of lavf -oac mp3lame -lameopts abr:br=56 -srate 22050 -ovc lavc "
       "-lavcopts vcodec=flv:vbitrate=250:mbd=2:mv0:trell:v4mv:cbp:last_pred=3"},
  };
  // Each stream's packets: how the two are interleaved in the file is the muxer's choice.
  const auto streamsOf = [](const std::string& path) {
    std::map<int, std::vector<Packet>> streams;
    for (Packet& packet : Packets(path)) streams[packet.stream].push_back(std::move(packet));
    return streams;
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(line.name);
    const auto [output, theirs] = EncodeLongClipBesideFfmpeg(line.name, line.options);
    const std::map<int, std::vector<Packet>> ours = streamsOf(output);
    const std::map<int, std::vector<Packet>> expected = streamsOf(theirs);
    ASSERT_EQ(ours.size(), 2u);
    ASSERT_EQ(expected.size(), 2u);
    const int video = VideoStreamOf(output);
    ASSERT_EQ(video, VideoStreamOf(theirs));
    for (const auto& [stream, packets] : expected) {
      SCOPED_TRACE("stream " + std::to_string(stream));
      const std::vector<Packet>& made = ours.at(stream);
      ASSERT_EQ(made.size(), packets.size());
      std::size_t bytes[2] = {0, 0};
      int keyframes = 0;
      for (std::size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE("packet " + std::to_string(i));
        EXPECT_EQ(made[i].pts, packets[i].pts);
        EXPECT_EQ(made[i].dts, packets[i].dts);
        EXPECT_EQ(made[i].key, packets[i].key);
        if (stream != video) EXPECT_TRUE(made[i].data == packets[i].data) << "the audio differs";
        bytes[0] += made[i].data.size();
        bytes[1] += packets[i].data.size();
        keyframes += made[i].key;
      }
      if (stream == video) {
        EXPECT_EQ(keyframes, 3);
        EXPECT_NEAR(static_cast<double>(bytes[0]) / static_cast<double>(bytes[1]), 1, 0.05)
            << "the video is not near the bitrate it was given";
      }
    }
  }
}

TEST_F(EncodePipelineTest, ASourceWithoutVideoMakesAudioAloneUnlessVideoIsRequired) {
  const EncodeSettings settings = Settings(audioClip_, out_.Path() + "audio.avi",
                                           "-oac mp3lame -lameopts preset=128 -ovc lavc");
  const EncodeOutcome outcome = Encode(settings, false);
  EXPECT_FALSE(outcome.hasVideo);
  EXPECT_EQ(outcome.videoFrames, 0);
  EXPECT_NEAR(outcome.seconds, 2, 0.1);
  AVFormatContext* written = nullptr;
  ASSERT_EQ(avformat_open_input(&written, settings.output.c_str(), nullptr, nullptr), 0);
  ASSERT_GE(avformat_find_stream_info(written, nullptr), 0);
  ASSERT_EQ(written->nb_streams, 1u);
  EXPECT_EQ(written->streams[0]->codecpar->codec_id, AV_CODEC_ID_MP3);
  avformat_close_input(&written);

  try {
    Encode(Settings(audioClip_, out_.Path() + "video.avi", "-oac lavc -ovc lavc"), true);
    ADD_FAILURE() << "a video was made of a source without video";
  } catch (const EncodeFailure& failure) {
    EXPECT_STREQ(failure.what(), "Video stream is mandatory!");
  }
}

struct StreamSpan {
  AVMediaType type = AVMEDIA_TYPE_UNKNOWN;
  double seconds = 0;  // from the first packet's time to the last one's end
  int channels = 0;
};

// The file's streams as their packets show them.
std::vector<StreamSpan> StreamSpans(const std::string& path) {
  AVFormatContext* context = nullptr;
  if (avformat_open_input(&context, path.c_str(), nullptr, nullptr) < 0) return {};
  std::vector<StreamSpan> spans;
  std::vector<std::pair<int64_t, int64_t>> times;  // each stream's first time and last end
  if (avformat_find_stream_info(context, nullptr) >= 0) {
    for (unsigned i = 0; i < context->nb_streams; ++i) {
      spans.push_back({context->streams[i]->codecpar->codec_type, 0,
                       context->streams[i]->codecpar->ch_layout.nb_channels});
      times.emplace_back(INT64_MAX, INT64_MIN);
    }
    PacketPtr packet = NewPacket();
    while (av_read_frame(context, packet.get()) >= 0) {
      auto& [first, end] = times[packet->stream_index];
      first = std::min(first, packet->pts);
      end = std::max(end, packet->pts + packet->duration);
      av_packet_unref(packet.get());
    }
    for (unsigned i = 0; i < context->nb_streams; ++i) {
      if (times[i].first <= times[i].second) {
        spans[i].seconds = static_cast<double>(times[i].second - times[i].first) *
                           av_q2d(context->streams[i]->time_base);
      }
    }
  }
  avformat_close_input(&context);
  return spans;
}

// Sound that the ffmpeg program makes no whole file of: more channels than the line's encoder
// takes (WMA: two), mixed down to stereo as the lines whose encoders list their layouts mix it;
// and RealAudio 14.4 as ffmpeg writes it, every packet at time 0, timed by its samples so that it
// lasts as long as the source (the ffmpeg program keeps 0.15 s of it in an MP4; an AVI keeps no
// times, and the two-step intermediate is here to show its sound whole all the same).
TEST_F(EncodePipelineTest, AwkwardSoundComesOutAsLongAsTheSourceInChannelsTheEncoderTakes) {
  constexpr int kSeconds = 3;
  const std::string surround =
      ToneClip("surround.rm", kSeconds, {"48000", "-ac", "6", "-c:a", "ac3"});
  const std::string stalled = ToneClip("ra144.rm", kSeconds, kRealAudio144);
  const struct {
    const char* name;
    const std::string& source;
    const char* output;
    const char* options;
    int channels;
  } cases[] = {
      {"5.1 into WMV", surround, "surround.wmv",
       "-of lavf -lavfopts format=asf -ovc lavc -lavcopts vcodec=wmv2 -oac lavc -lavcopts "
       "acodec=wmav2",
       2},
      {"5.1 into MP4 keeps its channels", surround, "surround.mp4",
       "-noskip -oac lavc -ovc lavc -of lavf -lavcopts aglobal=1:vglobal=1:vcodec=mpeg4 "
       "-lavcopts acodec=libfaac",
       6},
      {"stalled times into MP4", stalled, "ra144.mp4",
       "-noskip -oac lavc -ovc lavc -of lavf -lavcopts aglobal=1:vglobal=1:vcodec=mpeg4 "
       "-lavcopts acodec=libfaac",
       1},
      {"stalled times into the two-step intermediate", stalled, "ra144-intermediate.mp4",
       "-oac mp3lame -lameopts preset=128 -ovc lavc -lavcopts vcodec=mpeg4", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const EncodeSettings settings = Settings(c.source, out_.Path() + c.output, c.options);
    try {
      Encode(settings);
    } catch (const EncodeFailure& failure) {
      ADD_FAILURE() << failure.what();
      continue;
    }
    const std::vector<StreamSpan> streams = StreamSpans(settings.output);
    ASSERT_EQ(streams.size(), 2u);
    for (const StreamSpan& stream : streams) {
      SCOPED_TRACE(av_get_media_type_string(stream.type));
      // Within 0.3 s, as a converted file must be: the encoders add their own delay and padding
      // (LAME 0.14 s at 8000 Hz).
      EXPECT_NEAR(stream.seconds, kSeconds, 0.3);
      if (stream.type == AVMEDIA_TYPE_AUDIO) {
        EXPECT_EQ(stream.channels, c.channels);
      }
    }
  }
}

// An AVI's sound lasts as many samples as its packets hold. LAME's lead-in (1105 samples) and the
// source's sound take 30 frames of 576 samples at 8000 Hz from 2 s of RealAudio 14.4, and it
// gives a 31st of padding alone, which is left out: the sound ends within a frame of what they
// take.
TEST_F(EncodePipelineTest, AnAvisSoundHoldsNoPacketOfPaddingAlone) {
  constexpr int kSeconds = 2;
  constexpr double kLeadInAndAFrame = (1105.0 + 576.0) / 8000;
  const std::string source = ToneClip("ra144.rm", kSeconds, kRealAudio144);
  const struct {
    const char* name;
    const char* output;
    const char* options;
  } lines[] = {
      {"the two-step intermediate", "intermediate.mp4",
       "-oac mp3lame -lameopts preset=128 -ovc lavc -lavcopts vcodec=mpeg4"},
      {"H.264", "clip-h264.avi",
       "-ovc x264 -oac mp3lame -lameopts abr:br=128 "
       "-x264encopts subq=5:8x8dct:frameref=2:bframes=3:b_pyramid:weight_b:bitrate=768"},
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(line.name);
    const EncodeSettings settings = Settings(source, out_.Path() + line.output, line.options);
    Encode(settings);
    const std::vector<StreamSpan> streams = StreamSpans(settings.output);
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[1].type, AVMEDIA_TYPE_AUDIO);
    EXPECT_GT(streams[1].seconds, kSeconds);
    EXPECT_LT(streams[1].seconds, kSeconds + kLeadInAndAFrame);
  }
}

// The video packets' bytes in the file.
long long VideoBytes(const std::string& path) {
  long long bytes = 0;
  for (const Packet& packet : Packets(path)) {
    if (packet.stream == 0) bytes += static_cast<long long>(packet.data.size());
  }
  return bytes;
}

// Xvid's first pass encodes as MEncoder's does: quantiser 2, and two B-frames between P-frames
// at 150% of it plus 1, that is 4. It leaves its statistics, a line a frame ("b 4 ..."), in the
// folder it runs in, where the second pass finds them and meets its bitrate with them. Every frame
// of the source is in the file, frame after frame: the last ones too, which the library keeps
// back for B-frames, and no empty frame where it kept them. (The ffmpeg program's file of this
// line has those empty frames and lacks the last two, so it is no reference for it.)
TEST_F(EncodePipelineTest, XvidsFirstPassLeavesTheStatisticsThatItsSecondPassSpendsItsBitsBy) {
  constexpr int kClipFrames = 50;  // 2 s at 25 fps
  const std::string first = out_.Path() + "first.avi";
  const EncodeOutcome outcome =
      Encode(Settings(clip_, first, "-oac lavc -ovc xvid -xvidencopts pass=1"));
  EXPECT_EQ(outcome.videoFrames, kClipFrames);
  std::vector<int64_t> frameSlots;
  for (const Packet& packet : Packets(first)) {
    if (packet.stream == 0) frameSlots.push_back(packet.dts);
  }
  ASSERT_EQ(frameSlots.size(), static_cast<std::size_t>(kClipFrames));
  for (std::size_t i = 1; i < frameSlots.size(); ++i) {
    EXPECT_EQ(frameSlots[i], frameSlots[i - 1] + 1) << "an empty frame before frame " << i;
  }

  std::istringstream statistics(Contents(out_.Path() + "divx2pass.log"));
  int frameLines = 0;
  int bFrames = 0;
  for (std::string line; std::getline(statistics, line);) {
    if (line.empty() || line[0] == '#') continue;
    ++frameLines;
    std::istringstream fields(line);
    char type = 0;
    int quantiser = 0;
    fields >> type >> quantiser;
    bFrames += type == 'b';
    EXPECT_EQ(quantiser, type == 'b' ? 4 : 2) << line;
  }
  EXPECT_EQ(frameLines, kClipFrames);
  EXPECT_GE(bFrames, kClipFrames / 2) << "two B-frames between P-frames";

  constexpr int kSecondPassKbps = 100;
  const std::string second = out_.Path() + "second.avi";
  Encode(Settings(clip_, second,
                  "-oac lavc -ovc xvid -xvidencopts pass=2:bitrate=" +
                      std::to_string(kSecondPassKbps)));
  const double secondKbps = static_cast<double>(VideoBytes(second)) * 8 / 1000 / outcome.seconds;
  EXPECT_NEAR(secondKbps, kSecondPassKbps, kSecondPassKbps / 4.0);
  // Quantiser 2 spends far more, whatever the bitrate.
  EXPECT_GT(static_cast<double>(VideoBytes(first)) * 8 / 1000 / outcome.seconds,
            1.5 * kSecondPassKbps);
}

TEST_F(EncodePipelineTest, AFailureSaysWhyInLibavsWords) {
  const std::string text = folder_->Write("notes.rm", "Some notes, not a video.\n");
  const std::string truncated = folder_->Path() + "truncated.rm";
  std::filesystem::copy_file(clip_, truncated, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::resize_file(truncated, 1024);
  const struct {
    const char* name;
    std::string source;
    std::string output;
    const char* options;
    std::string message;  // found in the failure's line
    const char* reason;
  } cases[] = {
      {"a source that is no media", text, out_.Path() + "o.avi", "-oac lavc -ovc lavc",
       "notes.rm: Invalid data found when processing input", "cannot read the source"},
      {"a source cut off after its headers", truncated, out_.Path() + "o.avi",
       "-oac lavc -ovc lavc", "", "no video frame was encoded"},
      {"a folder that does not exist", clip_, out_.Path() + "missing/o.avi", "-oac lavc -ovc lavc",
       "missing/o.avi: No such file or directory", "cannot write the output"},
      {"a full disk", clip_, "/dev/full", "-of avi -oac lavc -ovc lavc",
       "/dev/full: No space left on device", "cannot write the output"},
      {"an encoder that does not exist", clip_, out_.Path() + "o.avi",
       "-oac lavc -ovc lavc -lavcopts vcodec=nosuch", "Unknown encoder 'nosuch'",
       "no such encoder: nosuch"},
      {"a second pass without a first", clip_, out_.Path() + "o.avi",
       "-oac lavc -ovc xvid -xvidencopts pass=2",
       "Error reading log file 'divx2pass.log' for pass-2 encoding",
       "no first pass's statistics"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      Encode(Settings(c.source, c.output, c.options));
      ADD_FAILURE() << "the encode succeeded";
    } catch (const EncodeFailure& failure) {
      EXPECT_NE(std::string(failure.what()).find(c.message), std::string::npos) << failure.what();
      EXPECT_EQ(failure.Reason(), c.reason);
    }
  }
}

}  // namespace
}  // namespace zandrel::quorvex
