/*
 * Judges lavcopts by their parsed values, not their spelling: a line that writes out vcodec=mpeg4
 * or vbitrate=800 still counts as default.
 */
#include "audio_only.h"

#include "codec_options.h"

namespace zandrel::quorvex {

bool AllowsAudioOnly(const MencoderLine& line) {
  return line.outputFormat.value_or("avi") == "avi" && line.videoEncoder == "lavc" &&
         ParseLavcOptions(line.lavcOptions).video == LavcVideoOptions{} && !line.fourcc &&
         !line.outputFps && !line.videoFilters && !line.noSkip;
}

}  // namespace zandrel::quorvex
