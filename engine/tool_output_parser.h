#pragma once

#include <functional>
#include <string>

#include "job_fields.h"

namespace zandrel {

// The text of the probe log: every chunk followed by CR LF, in the order read.
std::string ProbeLogText(const JobFields& job);

// Reads one non-empty chunk of tool output: while the duration is unknown in the probe or
// transcode step, adds it to the probe log and takes the duration and bitrate from the whole
// log; in the transcode step moves the bar by the transcoder's time against the duration; in the
// encode step moves it to the encoder's own percentage.
// `showProgress` moves the bar to a position from kBarEmpty to kBarFull and lets the host
// handle its pending events.
using ShowProgress = std::function<void(int position)>;
void ParseToolOutput(const std::string& chunk, JobFields& job, const ShowProgress& showProgress);

}  // namespace zandrel
