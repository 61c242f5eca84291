#pragma once

#include <string>

#include "job_outcome.h"

namespace zandrel {

inline constexpr const char* kErrorCaption = "ERROR";
inline constexpr const char* kInformationCaption = "INFORMATION";

std::string Quoted(const std::string& text);
// "Success saving as ..." with its note, or "Can't codec ..." with the reason, on a second line.
std::string VerdictText(const JobOutcome& outcome);

}  // namespace zandrel
