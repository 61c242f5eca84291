#pragma once

#include <optional>
#include <string>

#include "space_check.h"

namespace zandrel {

// Why a conversion failed, from the most telling cause down. Several causes may show in one
// job's output (a full disk also cuts the file short); the first in this order is the one told.
enum class FailureCause {
  kToolStopped,
  kNoVideo,
  kNoAudio,
  kMissingStream,
  kCodecMissing,
  kFrameRate,
  kFrameSize,
  kChannels,
  kSampleRate,
  kDiskFull,
  // Found before the start: a disk that cannot hold what the conversion is expected to write.
  kNotEnoughSpace,
  kFolderNotWritable,
  kTempFolderNotWritable,
  kNameTooLong,
  kDamagedSource,
  // The tools ended well, but the output does not read back whole: a stream of it ends early,
  // or the file as a whole does.
  kVideoEndsEarly,
  kAudioEndsEarly,
  kIncompleteOutput,
  kUnknown,
};

// The cause that one line of tool output shows, if any. Lines naming the source are not taken
// for trouble with the output folder, and lines naming the intermediate file (`tempFile`, empty
// for none) are trouble with the temporary folder.
std::optional<FailureCause> CauseShownBy(const std::string& line, const std::string& source,
                                         const std::string& tempFile = {});

// The cause in plain words, for the second line of the failure message.
std::string CauseText(FailureCause cause);

// What a refusal for want of room says: "Not enough free space: needs about 480 MB, 120 MB free
// on /media/usb." (the need rounded up, the room down, so that the one never reads as the other).
std::string NotEnoughSpaceText(const SpaceShortage& shortage);

// What a failure says why: the cause in plain words, or for a cause the program does not know,
// the tools' line that tells it (`tellingLine`, empty for none) without the address that ffmpeg
// puts in its component's name ("[wmav2 @ 0x55d0] too many channels" reads "[wmav2] too many
// channels").
std::string FailureReason(FailureCause cause, const std::string& tellingLine);

}  // namespace zandrel
