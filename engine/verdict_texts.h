#pragma once

#include <string>

#include "job_outcome.h"

namespace zandrel {

inline constexpr const char* kErrorCaption = "ERROR";
inline constexpr const char* kInformationCaption = "INFORMATION";

// When "Open Folder" or the web link finds nothing to open them, the path follows on a line of
// its own, to be copied.
inline constexpr const char* kNoFileManagerText =
    "No file manager could be started. The file is in:";
inline constexpr const char* kNoWebBrowserText = "No web browser could be started. The address is:";

std::string Quoted(const std::string& text);
// "Success saving as ..." with its note, or "Can't codec ..." with the reason, on a second line.
std::string VerdictText(const JobOutcome& outcome);

}  // namespace zandrel
