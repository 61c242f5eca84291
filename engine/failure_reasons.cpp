#include "failure_reasons.h"

#include <array>
#include <string_view>

#include "file_names.h"
#include "verdict_texts.h"

namespace zandrel {
namespace {

struct CausePattern {
  FailureCause cause;
  std::string_view text;  // found anywhere in a line, as written
};

// What the tools print, on Linux and on Windows (whose C library words errors the same way).
constexpr std::array kPatterns{
    CausePattern{FailureCause::kNoVideo, "Video stream is mandatory!"},
    CausePattern{FailureCause::kNoVideo, "matches no streams"},
    CausePattern{FailureCause::kDiskFull, "No space left on device"},
    CausePattern{FailureCause::kDiskFull, "Disk quota exceeded"},
    CausePattern{FailureCause::kFolderNotWritable, "Read-only file system"},
    CausePattern{FailureCause::kFolderNotWritable, "Permission denied"},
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
    if (line.find(pattern.text) == std::string::npos) continue;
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
    case FailureCause::kDiskFull:
      return "The output folder's disk is full.";
    case FailureCause::kFolderNotWritable:
      return "The output folder cannot be written to.";
    case FailureCause::kTempFolderNotWritable:
      return "The temporary folder " + Quoted(GetTempDir()) + " cannot be written to.";
    case FailureCause::kNameTooLong:
      return "The output file's name is too long.";
    case FailureCause::kDamagedSource:
      return "The source is damaged or is not a RealMedia file.";
    case FailureCause::kIncompleteOutput:
      return "The output file is incomplete.";
    case FailureCause::kUnknown:
      break;
  }
  return "The details show the tools' last messages.";
}

}  // namespace zandrel
