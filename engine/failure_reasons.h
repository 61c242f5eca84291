#pragma once

#include <optional>
#include <string>

namespace zandrel {

// Why a conversion failed, from the most telling cause down. Several causes may show in one
// job's output (a full disk also cuts the file short); the first in this order is the one told.
enum class FailureCause {
  kToolStopped,
  kNoVideo,
  kDiskFull,
  kFolderNotWritable,
  kTempFolderNotWritable,
  kNameTooLong,
  kDamagedSource,
  kIncompleteOutput,  // the tools ended well, but the output does not read back whole
  kUnknown,
};

// The cause that one line of tool output shows, if any. Lines naming the source are not taken
// for trouble with the output folder, and lines naming the intermediate file (`tempFile`, empty
// for none) are trouble with the temporary folder.
std::optional<FailureCause> CauseShownBy(const std::string& line, const std::string& source,
                                         const std::string& tempFile = {});

// The cause in plain words, for the second line of the failure message.
std::string CauseText(FailureCause cause);

}  // namespace zandrel
