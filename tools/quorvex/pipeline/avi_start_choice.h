#pragma once

#include <cstdint>
#include <vector>

namespace zandrel::quorvex {

// One stream of an AVI: how long after the earliest stream its first packet comes, and its unit
// of time (a video's frame, a sound's packet of samples), both in seconds.
struct StreamLead {
  double lead = 0;
  double unit = 0;
};

// Each stream's start in its own units, so that the streams lie as far apart as their leads as
// closely as whole units allow. Rounding each lead alone errs by up to half a unit of its stream:
// 67 ms for a video at 7.5 fps, whose sound starts 50 ms after it (LAME's lead-in at 22050 Hz)
// would start with it. So the stream of the coarsest unit takes its nearest start and every
// other stream its nearest to where that puts it; where one of them is then further off than
// half the finest unit, the coarsest stream's next start is tried too, which moves every stream
// as much later, and the choice that errs less wins.
std::vector<uint32_t> ChooseAviStreamStarts(const std::vector<StreamLead>& streams);

}  // namespace zandrel::quorvex
