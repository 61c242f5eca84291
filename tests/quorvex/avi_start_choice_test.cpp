/*
 * Checks the start positions ChooseAviStreamStarts gives the streams of an AVI, counted in each
 * stream's own units. Every row pairs leads and unit lengths in seconds with the expected whole
 * numbers, in the same order.
 */
#include "avi_start_choice.h"

#include <gtest/gtest.h>

#include <vector>

namespace zandrel::quorvex {
namespace {

// LAME's lead-in: 1105 samples. A sound's unit in an AVI is one MP3 frame: 1152 samples at 32000
// Hz and above, 576 below.
constexpr double kLameLeadIn = 1105;

TEST(AviStartChoiceTest, StreamsLieAsFarApartAsTheirLeadsAsWholeUnitsAllow) {
  // In the first row the video should lie 50.1 ms behind the sound; one frame of 133.3 ms less
  // three packets of 26.1 ms gives 55.0 ms. The closest fit at any distance is not asked for: at
  // 25 fps {2, 2} would be 2.7 ms off, yet {1, 1} is expected.
  const struct {
    const char* name;
    std::vector<StreamLead> streams;
    std::vector<uint32_t> starts;
  } cases[] = {
      {"7.5 fps behind LAME at 22050 Hz: a frame later, the sound three packets (5 ms off, "
       "where its nearest start alone is 50 ms off)",
       {{kLameLeadIn / 22050, 2.0 / 15}, {0, 576.0 / 22050}},
       {1, 3}},
      {"25 fps behind LAME at 44100 Hz: 11 ms off, against 15 ms",
       {{kLameLeadIn / 44100, 1.0 / 25}, {0, 1152.0 / 44100}},
       {1, 1}},
      {"15 fps behind LAME at 8000 Hz: two frames, 5 ms off",
       {{kLameLeadIn / 8000, 1.0 / 15}, {0, 576.0 / 8000}},
       {2, 0}},
      {"23.976 fps behind LAME at 32000 Hz: a frame",
       {{kLameLeadIn / 32000, 1001.0 / 24000}, {0, 1152.0 / 32000}},
       {1, 0}},
      {"60 fps behind LAME at 32000 Hz: the sound's packet is the coarser unit",
       {{kLameLeadIn / 32000, 1.0 / 60}, {0, 1152.0 / 32000}},
       {2, 0}},
      {"the sound after a B-frame delay of two frames at 25 fps, less LAME's lead-in",
       {{0, 1.0 / 25}, {0.08 - kLameLeadIn / 44100, 1152.0 / 44100}},
       {0, 2}},
      {"streams that start together", {{0, 1.0 / 25}, {0, 1152.0 / 44100}}, {0, 0}},
      {"one stream", {{0, 1.0 / 25}}, {0}},
      {"no stream", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChooseAviStreamStarts(c.streams), c.starts);
  }
}

}  // namespace
}  // namespace zandrel::quorvex
