#include "failure_reasons.h"

#include <array>
#include <cctype>
#include <string_view>

#include "file_names.h"
#include "verdict_texts.h"

namespace zandrel {
namespace {

struct CausePattern {
  FailureCause cause;
  std::string_view text;       // found anywhere in a line, as written
  std::string_view then = {};  // when given, found after `text` in the same line
};

// What the tools print, on Linux and on Windows (whose C library words errors the same way).
constexpr std::array kPatterns{
    CausePattern{FailureCause::kNoVideo, "Video stream is mandatory!"},
    CausePattern{FailureCause::kMissingStream, "matches no streams"},
    CausePattern{FailureCause::kMissingStream, "does not contain any stream"},
    // The PSP's container takes a video and a sound stream, never one alone.
    CausePattern{FailureCause::kMissingStream, "need one video and one audio stream"},
    CausePattern{FailureCause::kCodecMissing, "Unknown encoder"},
    CausePattern{FailureCause::kCodecMissing, "Unknown decoder"},
    CausePattern{FailureCause::kCodecMissing, "Decoder (codec", "not found"},
    CausePattern{FailureCause::kCodecMissing, "Encoder (codec", "not found"},
    // "MPEG-1/2 does not support 15/1 fps"
    CausePattern{FailureCause::kFrameRate, "does not support", " fps"},
    CausePattern{FailureCause::kFrameRate, "Invalid framerate value"},
    // MPEG-4's time base: "timebase 1/90000 not supported by MPEG 4 standard"
    CausePattern{FailureCause::kFrameRate, "timebase", "not supported"},
    // "The specified picture size of 172x132 is not valid for the H.263 codec."
    CausePattern{FailureCause::kFrameSize, "picture size of"},
    CausePattern{FailureCause::kFrameSize, "width and height must be"},
    CausePattern{FailureCause::kFrameSize, "not divisible by"},
    CausePattern{FailureCause::kChannels, "too many channels"},
    CausePattern{FailureCause::kChannels, "channel layout", "not supported"},
    CausePattern{FailureCause::kChannels, "Unsupported channel layout"},
    CausePattern{FailureCause::kChannels, "Unsupported number of channels"},
    CausePattern{FailureCause::kChannels, "channel(s)", "not allowed"},
    // "Specified sample rate 11025 is not supported", "sample rate is too high: 96000 > 48kHz"
    CausePattern{FailureCause::kSampleRate, "sample rate", "not supported"},
    CausePattern{FailureCause::kSampleRate, "sample rate is too"},
    CausePattern{FailureCause::kSampleRate, "does not support sample rate"},
    CausePattern{FailureCause::kSampleRate, "Sampling rate", "not allowed"},
    CausePattern{FailureCause::kDiskFull, "No space left on device"},
    CausePattern{FailureCause::kDiskFull, "Disk quota exceeded"},
    CausePattern{FailureCause::kFolderNotWritable, "Read-only file system"},
    CausePattern{FailureCause::kFolderNotWritable, "Permission denied"},
    CausePattern{FailureCause::kFolderNotWritable, "Operation not permitted"},
    CausePattern{FailureCause::kNameTooLong, "File name too long"},
    CausePattern{FailureCause::kDamagedSource, "Invalid data found when processing input"},
    // A file of a kind the tools do not read as a source, such as a playlist.
    CausePattern{FailureCause::kDamagedSource, "Format not on whitelist"},
    CausePattern{FailureCause::kDamagedSource, "Impossibly sized packet"},
    CausePattern{FailureCause::kDamagedSource, "Failed to read"},
    CausePattern{FailureCause::kDamagedSource, "End of file"},
    CausePattern{FailureCause::kDamagedSource, "Packet corrupt"},
    CausePattern{FailureCause::kDamagedSource, "corrupt decoded frame"},
    // The encoder's own last word when a source with video gave it no frame to encode.
    CausePattern{FailureCause::kDamagedSource, "no video frame was encoded"},
};

constexpr std::string_view kNoSuchFile = "No such file or directory";
// ffmpeg names the component that speaks with its address: "[wmav2 @ 0x55d0c8e0] ...".
constexpr std::string_view kAddressMark = " @ 0x";

bool Shows(const std::string& line, const CausePattern& pattern) {
  const std::size_t at = line.find(pattern.text);
  if (at == std::string::npos) return false;
  return pattern.then.empty() ||
         line.find(pattern.then, at + pattern.text.size()) != std::string::npos;
}

std::string WithoutAddresses(std::string line) {
  for (std::size_t at = line.find(kAddressMark); at != std::string::npos;
       at = line.find(kAddressMark, at)) {
    std::size_t end = at + kAddressMark.size();
    while (end < line.size() && std::isxdigit(static_cast<unsigned char>(line[end]))) ++end;
    line.erase(at, end - at);
  }
  return line;
}

}  // namespace

std::optional<FailureCause> CauseShownBy(const std::string& line, const std::string& source,
                                         const std::string& tempFile) {
  const auto names = [&line](const std::string& path) {
    return !path.empty() && line.find(path) != std::string::npos;
  };
  // The intermediate file cannot be made where the temporary folder should be.
  if (names(tempFile) && (line.find(kNoSuchFile) != std::string::npos ||
                          CauseShownBy(line, {}) == FailureCause::kFolderNotWritable)) {
    return FailureCause::kTempFolderNotWritable;
  }
  for (const CausePattern& pattern : kPatterns) {
    if (!Shows(line, pattern)) continue;
    if (pattern.cause == FailureCause::kFolderNotWritable && names(source)) {
      continue;  // the source could not be read: not the folder's fault
    }
    return pattern.cause;
  }
  return std::nullopt;
}

std::string CauseText(FailureCause cause) {
  switch (cause) {
    case FailureCause::kToolStopped:
      return "The conversion tool stopped unexpectedly.";
    case FailureCause::kNoVideo:
      return "The source has no video; only \"MP3 (Only Audio)\" can be made from it.";
    case FailureCause::kNoAudio:
      return "The source has no sound; \"MP3 (Only Audio)\" cannot be made from it.";
    case FailureCause::kMissingStream:
      return "The source lacks the video or the sound that this format needs.";
    case FailureCause::kCodecMissing:
      return "A codec that this conversion needs is not built into the tools.";
    case FailureCause::kFrameRate:
      return "This format cannot take the source's frame rate.";
    case FailureCause::kFrameSize:
      return "This format cannot take the source's picture size.";
    case FailureCause::kChannels:
      return "This format cannot take the source's number of sound channels.";
    case FailureCause::kSampleRate:
      return "This format cannot take the source's sound sample rate.";
    case FailureCause::kDiskFull:
      return "The output folder's disk is full.";
    case FailureCause::kNotEnoughSpace:
      return "A disk that the conversion writes to has not enough free space.";
    case FailureCause::kFolderNotWritable:
      return "The output folder cannot be written to.";
    case FailureCause::kTempFolderNotWritable:
      return "The temporary folder " + Quoted(GetTempDir()) + " cannot be written to.";
    case FailureCause::kNameTooLong:
      return "The output file's name is too long.";
    case FailureCause::kDamagedSource:
      return "The source is damaged or is not a RealMedia file.";
    case FailureCause::kVideoEndsEarly:
      return "The output file is incomplete: its video ends before the source's does.";
    case FailureCause::kAudioEndsEarly:
      return "The output file is incomplete: its sound ends before the source's does.";
    case FailureCause::kIncompleteOutput:
      return "The output file is incomplete.";
    case FailureCause::kUnknown:
      break;
  }
  return "The details show the tools' last messages.";
}

std::string NotEnoughSpaceText(const SpaceShortage& shortage) {
  return "Not enough free space: needs about " + SizeText(shortage.neededBytes, SizeRounding::kUp) +
         ", " + SizeText(shortage.freeBytes, SizeRounding::kDown) + " free on " +
         shortage.volume + ".";
}

std::string FailureReason(FailureCause cause, const std::string& tellingLine) {
  if (cause != FailureCause::kUnknown || tellingLine.empty()) return CauseText(cause);
  return WithoutAddresses(tellingLine);
}

}  // namespace zandrel
