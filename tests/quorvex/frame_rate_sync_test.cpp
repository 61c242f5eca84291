/*
 * Checks how frames are fitted to an output rate, which method a container gets, and how a
 * timestamp becomes an encoder time. The fitting cases go through a helper that plays the
 * encoder's part: it asks the sync object for a plan per frame, carries out the plan picture by
 * picture, reports each one back, and asks for a closing plan at the end. The result is one
 * string, so a drop, a gap or a repeat shows up as plain text.
 */
#include "frame_rate_sync.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libav.h"

namespace zandrel::quorvex {
namespace {

struct Frame {
  double time;  // in frames of the output's rate
  double duration = 1;
};

// The encoder's input for the frames, "frame@time" each (frame numbered from 0), and the repeats
// of the last frame at the end.
std::string Encoded(VideoSync method, const std::vector<Frame>& frames) {
  FrameRateSync sync(method);
  std::string encoded;
  int previous = -1;
  const auto take = [&](FrameRateSync::Plan plan, int frame) {
    // The plan's first `repeats` pictures show the previous frame and the others the new one.
    // Before the first frame there is no previous one, so repeats show the new frame too. After
    // the last frame the caller passes -1, and the loop stops once only a new frame could fill the
    // place.
    for (int64_t i = 0; i < plan.frames; ++i) {
      const int picture = i < plan.repeats && previous >= 0 ? previous : frame;
      if (picture < 0) break;
      // The time is read before the picture is reported as encoded, so the label is that picture's
      // own place.
      encoded += (encoded.empty() ? "" : " ") + std::to_string(picture) + "@" +
                 std::to_string(sync.NextTime());
      sync.Encoded();
    }
  };
  for (int i = 0; i < static_cast<int>(frames.size()); ++i) {
    take(sync.Next(frames[i].time, frames[i].duration), i);
    previous = i;
  }
  take(sync.Last(), -1);
  return encoded;
}

// In the passthrough case 4.8 comes after a frame placed at 5, so it goes to 6. In the variable
// case 0.3 comes when place 3 is next and is dropped, which leaves 3 empty.
TEST(FrameRateSyncTest, FitsFramesToTheRateAsTheFfmpegProgramDoes) {
  const struct {
    const char* name;
    VideoSync method;
    std::vector<Frame> frames;
    std::string encoded;
  } cases[] = {
      {"passthrough keeps every frame at its own time, one that would not move on at the next",
       VideoSync::kPassthrough,
       {{0}, {1}, {5}, {4.8}, {7}},
       "0@0 1@1 2@5 3@6 4@7"},
      {"a variable rate leaves gaps", VideoSync::kVariable, {{0}, {1}, {5}}, "0@0 1@1 2@5"},
      {"a variable rate drops a frame far behind its place",
       VideoSync::kVariable,
       {{0}, {1}, {2}, {0.3}, {4}},
       "0@0 1@1 2@2 4@4"},
      {"a frame a little early takes its place",
       VideoSync::kVariable,
       {{0}, {0.7}, {2}},
       "0@0 1@1 2@2"},
      {"a constant rate fills a gap with the frame before and the new one",
       VideoSync::kConstant,
       {{0}, {3}},
       "0@0 0@1 1@2 1@3"},
      {"a constant rate drops a frame far behind its place",
       VideoSync::kConstant,
       {{0}, {1}, {2}, {0.5}},
       "0@0 1@1 2@2"},
      {"a constant rate fills the start", VideoSync::kConstant, {{2}, {3}}, "0@0 0@1 0@2 1@3"},
      {"counted from the first frame, the start is not filled",
       VideoSync::kConstantFromFirst,
       {{2}, {3}},
       "0@2 1@3"},
      {"after repeats, the last frame is repeated too",
       VideoSync::kConstant,
       {{0}, {3}, {6}},
       "0@0 0@1 1@2 1@3 1@4 2@5 2@6 2@7"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Encoded(c.method, c.frames), c.encoded) << c.name;
  }
}

TEST(FrameRateSyncTest, TheContainerDecidesTheWayAsInTheFfmpegProgram) {
  const struct {
    const char* format;
    bool keepTimestamps;
    bool sourceHasOneStream;
    VideoSync sync;
  } cases[] = {
      {"avi", false, false, VideoSync::kVariable},
      {"mp4", false, false, VideoSync::kConstant},
      {"flv", false, false, VideoSync::kVariable},
      {"asf", false, false, VideoSync::kConstant},
      {"asf", false, true, VideoSync::kConstantFromFirst},
      {"null", false, false, VideoSync::kPassthrough},
      {"mp4", true, false, VideoSync::kPassthrough},
      {"asf", true, true, VideoSync::kPassthrough},
  };
  for (const auto& c : cases) {
    const AVOutputFormat* format = av_guess_format(c.format, nullptr, nullptr);
    ASSERT_NE(format, nullptr) << c.format;
    // Name and flags come from libav's own description of the container, so the expected methods
    // hold for the real flags.
    EXPECT_EQ(ChooseVideoSync(format->name, format->flags, c.keepTimestamps, c.sourceHasOneStream),
              c.sync)
        << c.format << (c.keepTimestamps ? ", keeping the times" : "")
        << (c.sourceHasOneStream ? ", one stream" : "");
  }
}

TEST(FrameRateSyncTest, EncoderTimeIsTheExactFractionNudgedOffMidpoints) {
  // 25 fps in milliseconds to 24000/1001: frame 1 falls at 0.959 of an output frame.
  EXPECT_NEAR(EncoderTime(40, 1, 1000, 1001, 24000), 0.959041, 1e-4);
  // 500 ms at 2 fps is exactly 1 and must come out just above it, while zero must come out just
  // below zero.
  EXPECT_GT(EncoderTime(500, 1, 1000, 1, 2), 1.0);
  EXPECT_LT(EncoderTime(0, 1, 1000, 1, 25), 0.0);
}

}  // namespace
}  // namespace zandrel::quorvex
