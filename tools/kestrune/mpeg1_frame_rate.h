#pragma once

#include <optional>
#include <string>

#include "input_facts.h"

namespace zandrel::kestrune {

// The rate ("30", "24000/1001") that MPEG-1 video from a source at the given rate is encoded
// at, for a source whose rate MPEG-1 does not allow; empty when it allows the source's own.
// MPEG-1 allows 23.976, 24, 25, 29.97, 30, 50, 59.94 and 60 frames per second; ffmpeg would
// pick one of the unofficial rates beside them (15, 12, 10, 5), which its encoder then refuses.
// The choice: the lowest rate up to 30 that is a whole multiple of the source's (15 and 10 to 30,
// 12 to 24, 7.5 to 30, 12.5 to 25), so that each frame of the source is shown the same number of
// times and motion keeps its even pace; else the lowest rate above the source's (20 to 23.976),
// which drops no frame; above 60, 60. Frames are repeated or dropped on the source's clock, so
// that the length and the sound's sync hold.
std::optional<std::string> Mpeg1FrameRate(FrameRate source);

}  // namespace zandrel::kestrune
