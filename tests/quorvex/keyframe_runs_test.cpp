#include "keyframe_runs.h"

#include <gtest/gtest.h>

#include <vector>

#include "encode_failure.h"

namespace zandrel::quorvex {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// An encoder without threads of its own, set up but not opened.
CodecContextPtr Wmv2Settings() {
  CodecContextPtr settings(avcodec_alloc_context3(avcodec_find_encoder_by_name("wmv2")));
  settings->width = kWidth;
  settings->height = kHeight;
  settings->pix_fmt = AV_PIX_FMT_YUV420P;
  settings->time_base = {1, 25};
  settings->framerate = {25, 1};
  return settings;
}

// A frame of a moving gradient at time pts.
FramePtr MovingGradient(int64_t pts) {
  FramePtr frame = NewFrame();
  frame->width = kWidth;
  frame->height = kHeight;
  frame->format = AV_PIX_FMT_YUV420P;
  EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
  for (int plane = 0; plane < 3; ++plane) {
    const int width = plane ? kWidth / 2 : kWidth;
    const int height = plane ? kHeight / 2 : kHeight;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        frame->data[plane][y * frame->linesize[plane] + x] =
            static_cast<uint8_t>(x * 2 + y + pts * 3 + plane * 40);
      }
    }
  }
  frame->pts = pts;
  return frame;
}

const LibavOptions kOptions{{"b", "300k"}, {"g", "10"}, {"threads", "1"}};

// The packets in order, a keyframe every ten.
void ExpectRunsOfTen(const std::vector<PacketPtr>& packets, int64_t count) {
  ASSERT_EQ(packets.size(), static_cast<std::size_t>(count));
  for (int64_t i = 0; i < count; ++i) {
    EXPECT_EQ(packets[i]->pts, i);
    EXPECT_EQ(packets[i]->dts, i);
    EXPECT_EQ((packets[i]->flags & AV_PKT_FLAG_KEY) != 0, i % 10 == 0) << "frame " << i;
  }
}

bool TwoAtOnce() { return true; }

// Whether the intervals go to runs two at once, to one encoder, or now to one and now to two
// (a run that goes on, then encoders taking runs in turn, one of them fresh), the packets are
// the same.
TEST(KeyframeRunsTest, RunsBeginWithKeyframesAndTheirPacketsComeInOrder) {
  const struct {
    const char* name;
    std::vector<bool> spreads;  // the answers at each interval's start, in turn
  } cases[] = {
      {"two at once", {true}},
      {"one encoder", {false}},
      {"now one, now two", {true, false, true, true}},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    std::vector<PacketPtr> packets;
    std::size_t asked = 0;
    {
      KeyframeRuns runs(
          Wmv2Settings(), kOptions, 0, 10,
          [&](PacketPtr packet) {
            packets.push_back(std::move(packet));
            return true;
          },
          [&] { return each.spreads[asked++ % each.spreads.size()]; });
      for (int64_t pts = 0; pts < 45; ++pts) ASSERT_TRUE(runs.Encode(*MovingGradient(pts)));
      ASSERT_TRUE(runs.Finish());
    }
    EXPECT_EQ(asked, 5u) << "asked at each interval's start";
    ExpectRunsOfTen(packets, 45);
  }
}

TEST(KeyframeRunsTest, AFailingRunsEncoderFailsTheEncode) {
  LibavOptions options = kOptions;
  options.push_back({"no_such_option", "1"});
  KeyframeRuns runs(Wmv2Settings(), options, 0, 10, [](PacketPtr) { return true; }, TwoAtOnce);
  EXPECT_THROW(
      {
        for (int64_t pts = 0; pts < 25; ++pts) runs.Encode(*MovingGradient(pts));
        runs.Finish();
      },
      EncodeFailure);
}

TEST(KeyframeRunsTest, AForwardThatSaysStopEndsTheEncode) {
  int forwarded = 0;
  KeyframeRuns runs(
      Wmv2Settings(), kOptions, 0, 10, [&](PacketPtr) { return ++forwarded < 5; }, TwoAtOnce);
  bool going = true;
  for (int64_t pts = 0; pts < 40 && going; ++pts) going = runs.Encode(*MovingGradient(pts));
  if (going) going = runs.Finish();
  EXPECT_FALSE(going);
  EXPECT_EQ(forwarded, 5);
}

// Runs only for an encoder that cannot spread by itself, given two cores, and only while a run
// of its frames (a keyframe interval of 250) stays small: 640x360 frames would hold 82 MiB.
TEST(KeyframeRunsTest, RunsAreTakenOnlyWhereTheyPayAndTheirFramesTakeLittleMemory) {
  const struct {
    const char* name;
    const char* encoder;
    int width, height, cores, flags, bFrames, gop;
    bool pays;
  } cases[] = {
      {"FLV's 360x240", "flv", 360, 240, 2, 0, 0, 250, true},
      {"WMV at 320x240", "wmv2", 320, 240, 2, 0, 0, 250, true},
      {"WMV at 640x360", "wmv2", 640, 360, 2, 0, 0, 250, false},
      {"one core", "wmv2", 320, 240, 1, 0, 0, 250, false},
      {"an encoder with threads of its own", "mpeg4", 320, 240, 2, 0, 0, 250, false},
      {"a first pass", "wmv2", 320, 240, 2, AV_CODEC_FLAG_PASS1, 0, 250, false},
      {"B-frames", "flv", 320, 240, 2, 0, 2, 250, false},
      {"every frame a keyframe", "wmv2", 320, 240, 2, 0, 0, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CodecContextPtr encoder(avcodec_alloc_context3(avcodec_find_encoder_by_name(c.encoder)));
    ASSERT_TRUE(encoder);
    encoder->width = c.width;
    encoder->height = c.height;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->flags |= c.flags;
    encoder->max_b_frames = c.bFrames;
    encoder->gop_size = c.gop;
    EXPECT_EQ(KeyframeRuns::Pay(*encoder, c.cores), c.pays);
  }
}

}  // namespace
}  // namespace zandrel::quorvex
