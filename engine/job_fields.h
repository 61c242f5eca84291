#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zandrel {

enum TStep : std::int32_t {
  stIdle = 0,       // no Convert command has passed its checks yet
  stProbe = 1,      // the transcoder reads the source: duration and bitrate
  stEncode = 2,     // the encoder writes the output, or the intermediate file
  stTranscode = 3,  // the transcoder turns the intermediate file into the output
  stVerify = 4,     // the transcoder reads the finished output back
};

// The state of the one conversion job.
struct JobFields {
  std::string FSourceFile;
  std::string FOutputFile;  // empty when no verdict is pending
  std::string FTempFile;    // the intermediate file of a two-step format
  std::int32_t FStep = stIdle;
  std::uint32_t FDuration = 0;         // whole seconds, 0 until read
  std::string FBitrate;                // kb/s as decimal text, empty until read or defaulted
  std::vector<std::string> FProbeLog;  // tool output gathered while the duration is unknown
  bool FInTick = false;
};

}  // namespace zandrel
