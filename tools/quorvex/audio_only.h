#pragma once

#include "mencoder_line.h"

namespace zandrel::quorvex {

// Whether the line may make a file of the audio alone from a source without video.
//
// MEncoder refuses every source without video. quorvex lets one kind of line through: the line
// that leaves the container and the video wholly to MEncoder's defaults (its own AVI; lavc's
// MPEG-4 with none of its video settings changed; no fourcc, frame rate, filter or -noskip).
// Such a line asks for no video of any form, only for the source's streams in a working file,
// as the program's first step of every two-step format does; its second step then decides
// whether the result needs video. Any line that asks for a container or a video of its own
// makes a video, and needs one.
bool AllowsAudioOnly(const MencoderLine& line);

}  // namespace zandrel::quorvex
