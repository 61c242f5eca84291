#pragma once

#include <optional>
#include <string>
#include <vector>

#include "suboptions.h"

namespace zandrel::quorvex {

// -lavcopts, its video part. Defaults are MEncoder's.
struct LavcVideoOptions {
  std::string codec = "mpeg4";
  std::string bitrate = "800k";           // in ffmpeg's notation
  bool globalHeader = false;              // vglobal
  std::optional<int> macroblockDecision;  // mbd: 0 simple, 1 fewest bits, 2 rate distortion
  bool trellis = false;                   // trell
  bool fourMotionVectors = false;         // v4mv
  bool zeroMotionVector = false;          // mv0
  bool codedBlockRateDistortion = false;  // cbp
  std::optional<int> lastPredictors;      // last_pred

  bool operator==(const LavcVideoOptions&) const = default;
};

// -lavcopts: the settings of libavcodec's encoders, video and audio in one list. Defaults are
// MEncoder's.
struct LavcOptions {
  LavcVideoOptions video;
  std::string audioCodec = "mp2";
  int audioKbps = 224;
  bool audioGlobalHeader = false;  // aglobal
};

enum class LameMode { kVariable, kAverage, kConstant };

// -lameopts: the MP3 encoder.
struct LameOptions {
  LameMode mode = LameMode::kVariable;
  int kbps = 128;                  // average and constant bitrate only
  std::optional<int> channelMode;  // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
};

// -xvidencopts: a single pass at a bitrate.
struct XvidOptions {
  std::string bitrate = "687k";  // in ffmpeg's notation
  int pass = 0;                  // of a two-pass encode; 0: a single pass
};

// -x264encopts.
struct X264Options {
  std::optional<int> kbps;
  std::string params;  // the rest, in x264's own names, for ffmpeg's -x264-params
};

// Each reads its list in order, a later item overriding an earlier one, and throws OptionError
// for a suboption it does not know or a value it cannot take.
LavcOptions ParseLavcOptions(const std::vector<Suboption>& items);
LameOptions ParseLameOptions(const std::vector<Suboption>& items);
XvidOptions ParseXvidOptions(const std::vector<Suboption>& items);
X264Options ParseX264Options(const std::vector<Suboption>& items);

}  // namespace zandrel::quorvex
