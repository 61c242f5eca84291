/*
 * Composes the command line for a job's current step. Probe and verify run the same command on
 * different files. A two-step format encodes to the temporary file and then transcodes that into
 * the output, while others encode straight to the output. The job's step and paths must be set
 * beforehand.
 */
#include "command_lines.h"

#include "format_table.h"
#include "path_rules.h"

namespace zandrel {
namespace {

// The options with the source's bitrate in place of its mark. A line that needs a bitrate and has
// none from the probe takes its default, which the job keeps for its later steps.
std::string WithBitrate(std::string_view options, const OutputFormat& format, JobFields& job) {
  std::string text(options);
  const std::size_t mark = text.find(kBitrateMark);
  // Without a mark the job's bitrate stays untouched, even when it is empty.
  if (mark == std::string::npos) return text;
  if (job.FBitrate.empty()) job.FBitrate = format.defaultBitrate;
  return text.replace(mark, kBitrateMark.size(), job.FBitrate);
}

}  // namespace

std::string ToolArgumentPath(const std::string& path) {
  // The empty test comes first because front() on an empty string is undefined.
  if (!path.empty() && path.front() == '-') return std::string(".") + kPathDelimiter + path;
  return path;
}

ToolCommand ProbeCommand(const std::string& path, const std::string& appDir) {
  ToolCommand command;
  // Joined without a separator, so appDir must end in the delimiter.
  command.AddPath(appDir + kTranscoderFileName);
  command.AddOptions(" -i ");
  command.AddPath(ToolArgumentPath(path));
  return command;
}

ToolCommand BuildStepCommand(JobFields& job, const OutputFormat& format, const std::string& appDir) {
  const bool twoStep = IsTwoStep(format);
  ToolCommand command;
  switch (job.FStep) {
    case stProbe:
      return ProbeCommand(job.FSourceFile, appDir);
    case stVerify:
      return ProbeCommand(job.FOutputFile, appDir);
    case stEncode:
      command.AddPath(appDir + kEncoderFileName);
      command.AddOptions(" ");
      command.AddPath(ToolArgumentPath(job.FSourceFile));
      command.AddOptions(" -o ");
      // The transcode step reads this same temporary file, so the two cases must keep agreeing on
      // it.
      command.AddPath(ToolArgumentPath(twoStep ? job.FTempFile : job.FOutputFile));
      command.AddOptions(WithBitrate(format.encoderOptions, format, job));
      break;
    case stTranscode:
      command.AddPath(appDir + kTranscoderFileName);
      command.AddOptions(" -i ");
      command.AddPath(ToolArgumentPath(job.FTempFile));
      command.AddOptions(WithBitrate(format.transcoderOptions, format, job));
      command.AddPath(ToolArgumentPath(job.FOutputFile));
      break;
    default:
      break;
  }
  return command;
}

}  // namespace zandrel
