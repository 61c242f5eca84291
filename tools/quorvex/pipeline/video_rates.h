#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "libav.h"

namespace zandrel::quorvex {

// The frame rates of a source's video as its packets' times show them. A container's header may
// round the rate (RealMedia keeps whole frames per second: 29.97 is written as 29) and a
// variable-rate stream has fewer frames than its nominal rate says.
struct VideoRates {
  AVRational nominal{0, 1};  // the grid frames are placed on: a steady stream's own rate, else
                             // the declared one
  AVRational average{0, 1};  // frames per second, for rate control and progress
};

// From the packets' times (in timeBase, in any order). With too few times to tell, both are the
// declared rate.
VideoRates RatesFromTimes(std::vector<int64_t> times, AVRational timeBase, AVRational declared);

// Reads the times of the first seconds of the stream's packets from a second opening of the
// file; both rates are the declared one when the file cannot be read again.
VideoRates ProbeVideoRates(const std::string& path, int streamIndex, AVRational declared);

}  // namespace zandrel::quorvex
