#pragma once

#include <string>

#include "format_table.h"
#include "job_fields.h"
#include "tool_command.h"

namespace zandrel {

inline constexpr const char* kEncoderFileName = "quorvex.dll";
inline constexpr const char* kTranscoderFileName = "kestrune.dll";

// A path as a tool argument: a relative path that begins with "-" gets "./" in front, so that
// no tool takes it for an option.
std::string ToolArgumentPath(const std::string& path);

// The probe's command for a file: the transcoder reports on it and ends.
ToolCommand ProbeCommand(const std::string& path, const std::string& appDir);

// The command of the job's current step for the format. Stores the format's default bitrate in
// job.FBitrate when its line needs one and the probe found none.
ToolCommand BuildStepCommand(JobFields& job, const OutputFormat& format, const std::string& appDir);

}  // namespace zandrel
